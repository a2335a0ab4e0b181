tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
-- The mouse hides at the end of the long table.
kitchen_mouse.place(480, 1000)
