tasks.begin(false, "serve_spaghetti")
tasks.countServed("spaghetti_pomodoro", 3, 200)
-- The mouse hides by the cellar corner, past the pass.
kitchen_mouse.place(1480, 720)

-- Tomaso greets the cook Marisel sends him and says what is new in the kitchen.
tutorial.greet("texts.LevelStart_tomaso_restaurant_1", "cook", 6, -60)
