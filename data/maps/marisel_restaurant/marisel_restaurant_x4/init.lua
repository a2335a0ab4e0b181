tasks.begin(false, "combos")
tasks.countCombos(2, 200)
-- The mouse hides behind the bar.
kitchen_mouse.place(1420, 560)
