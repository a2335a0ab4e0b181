-- Two combos at the register, or the bonus level fails.
tasks.begin(false, "combos")
tasks.countCombos(2, 0)
-- The mouse hides in the dining room's left part.
kitchen_mouse.place(120, 780)
