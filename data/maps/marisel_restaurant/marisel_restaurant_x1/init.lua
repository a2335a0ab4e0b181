-- The bonus level's task must be done on the way: find the mouse, hiding under the porthole, or the level fails.
tasks.begin(false, "find_mouse")
kitchen_mouse.place(1700, 620)

-- The cook says what is new in the kitchen.
tutorial.greet("texts.LevelStart_marisel_restaurant_x1", "cook", 6, -60)
