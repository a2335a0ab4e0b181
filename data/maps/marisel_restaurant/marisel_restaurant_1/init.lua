tasks.begin(false, "serve_grilled_fish")
tasks.countServed("grilled_fish", 3, 200)
-- The mouse hides below the end of the bar.
kitchen_mouse.place(1540, 780)

-- Marisel greets the cook Bertin sends her and says what is new in the kitchen.
tutorial.greet("texts.LevelStart_marisel_restaurant_1", "cook", 6, -60)
