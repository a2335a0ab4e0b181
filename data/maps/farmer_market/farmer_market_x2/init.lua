-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_farmer_market_x2", "cook", 6, -60)
-- Back to the fields: a guest who waits longer than fifteen seconds at the till fails the bonus level.
tasks.begin(true, "quick_till")
tasks.keepTillUnder(15)
-- The mouse hides under the stall counter's left end.
kitchen_mouse.place(420, 700)
