-- Mira's word after the harvest festival opens the day.
tutorial.greet("texts.LevelStart_farmer_market_x5", "cook", 6, -60)
-- Straight from the field: a dish held longer than thirty-five seconds fails the bonus level.
tasks.begin(true, "fresh_from_the_stall")
tasks.keepDishesFresh(35)
-- The mouse hides on the guests' walk, right of the hand cart.
kitchen_mouse.place(1080, 880)
