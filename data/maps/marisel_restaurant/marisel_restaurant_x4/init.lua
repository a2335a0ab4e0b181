-- Two combos at the till, or the bonus level fails; like every bonus level's task it pays nothing.
tasks.begin(false, "combos")
tasks.countCombos(2, 0)
-- The mouse hides behind the bar.
kitchen_mouse.place(1420, 560)
