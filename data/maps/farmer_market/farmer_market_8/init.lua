-- The noon bell: guests served quickly pay together at the till.
tasks.begin(false, "combos")
tasks.countCombos(3, 200)
-- The mouse hides in the cook's walk, below the berries.
kitchen_mouse.place(860, 560)
