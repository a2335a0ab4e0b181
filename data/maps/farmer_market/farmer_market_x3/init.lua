-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_farmer_market_x3", "cook", 6, -60)
-- Just two hands: a third dish in the cook's hands fails the bonus level.
tasks.begin(true, "two_hands")
tasks.carryAtMost(2)
-- The mouse hides on the guests' walk, left of the hand cart.
kitchen_mouse.place(640, 880)
