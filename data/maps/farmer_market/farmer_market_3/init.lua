tasks.begin(false, "serve_juice")
tasks.countServed("orange_juice", 4, 200)
-- The mouse hides at the far left of the cook's walk.
kitchen_mouse.place(80, 560)

-- The cook says what is new at the stall.
tutorial.greet("texts.LevelStart_farmer_market_3", "cook", 6, -60)
