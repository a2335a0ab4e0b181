-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_farmer_market_x1", "cook", 6, -60)
-- The early birds: more than two guests waiting for their orders at once fails the bonus level.
tasks.begin(true, "small_crowd")
tasks.keepCrowdAtMost(2)
-- The mouse hides in the cook's walk, left of the bread basket.
kitchen_mouse.place(300, 470)
