-- Every guest served and paid, or the bonus level fails; the regular is at the window.
level_task = "keep_every_guest"
tasks.begin(true)
tasks.keepEveryGuest()
kitchen.seatRegular()
