-- The bonus level's task must be done on the way: find the mouse, hiding left of the stock pot, or the
-- level fails.
tasks.begin(false, "find_mouse")
kitchen_mouse.place(150, 560)

-- The cook hears it first; where the mouse hides is for the player to find.
tutorial.greet("texts.LevelStart_bertin_restaurant_x1", "cook", 6, -60)
