-- The bonus level's task must be done on the way: find the mouse, hiding left of the stock pot, or the
-- level fails.
tasks.begin(false, "find_mouse")
kitchen_mouse.place(150, 560)
