tasks.begin(false, "combos")
tasks.countCombos(3, 200)
-- The mouse hides behind the bar.
kitchen_mouse.place(1420, 560)
