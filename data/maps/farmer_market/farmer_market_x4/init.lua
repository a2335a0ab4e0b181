-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_farmer_market_x4", "cook", 6, -60)
-- The school trip: a dish for anyone else while a child at the juice window has had nothing fails the
-- bonus level.
tasks.begin(true, "juice_window_first")
tasks.serveLineFirst("juice")
-- The mouse hides in the cook's walk, by the grill.
kitchen_mouse.place(1100, 470)
