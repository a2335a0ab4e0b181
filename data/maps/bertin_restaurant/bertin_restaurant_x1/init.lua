-- The bonus level's task must be done on the way: find the mouse, or the level fails.
level_task = "find_mouse"
tasks.begin(false)
