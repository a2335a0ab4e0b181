-- The exam: fifteen guests who pay in a good mood. The regular is back at the window.
level_task = "happy_guests"
tasks.begin(false)
tasks.countHappy(15, 200)
kitchen.seatRegular()
