tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides under the net.
kitchen_mouse.place(80, 880)
