-- Two combos at the register, or the bonus level fails.
tasks.begin(false, "combos")
tasks.countCombos(2, 0)
-- The mouse hides below the window seat.
kitchen_mouse.place(300, 960)
