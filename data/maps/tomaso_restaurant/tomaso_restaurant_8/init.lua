-- The evening rush: guests served quickly pay together at the cash desk.
tasks.begin(false, "combos")
tasks.countCombos(3, 200)
-- The mouse hides behind the cold counter's end.
kitchen_mouse.place(1420, 560)
