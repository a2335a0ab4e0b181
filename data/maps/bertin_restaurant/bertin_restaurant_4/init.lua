-- Two combos: two or more guests paying together at the register, twice.
tasks.begin(false, "combos")
tasks.countCombos(2, 200)
-- The mouse hides below the guests' walk.
kitchen_mouse.place(760, 960)
