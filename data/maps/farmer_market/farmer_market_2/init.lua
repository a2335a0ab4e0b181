tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides on the square, beside the picnic bench.
kitchen_mouse.place(560, 770)

-- The cook says what is new at the stall.
tutorial.greet("texts.LevelStart_farmer_market_2", "cook", 6, -60)
