-- The bonus level's task must be done on the way: find the mouse, or the level fails.
level_task = "find_mouse"
tasks.begin(false)

-- The cook hears it first; where the mouse hides is for the player to find.
tutorial.greet("texts.LevelStart_bertin_restaurant_x1", "cook", 6, -60)
