-- The bonus level's task must be done on the way: find the mouse, hiding left of the stock pot, or the
-- level fails.
level_task = "find_mouse"
tasks.begin(false)
kitchen_mouse.place(150, 560)
