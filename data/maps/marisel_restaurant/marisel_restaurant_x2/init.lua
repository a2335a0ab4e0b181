tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides in the bar's line.
kitchen_mouse.place(1300, 850)
