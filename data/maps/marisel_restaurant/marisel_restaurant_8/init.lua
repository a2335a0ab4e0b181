tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
-- The mouse hides between the long table and the round one.
kitchen_mouse.place(300, 890)
