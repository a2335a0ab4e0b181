tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
kitchen.seatRegular()
-- The mouse hides behind the pass.
kitchen_mouse.place(900, 580)
