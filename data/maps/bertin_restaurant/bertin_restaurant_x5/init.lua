-- Every guest served and paid, or the bonus level fails; the regular is at the window.
tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
kitchen.seatRegular()
-- The mouse hides at the rug's right end.
kitchen_mouse.place(770, 880)
