-- Two combos: two or more guests paying together at the register, twice.
tasks.begin(false, "combos")
tasks.countCombos(2, 200)
-- The mouse hides in the dining room's far left corner.
kitchen_mouse.place(60, 880)
