tasks.begin(false, "happy_guests")
tasks.countHappy(18, 200)
kitchen.seatRegular()
-- The mouse hides behind the regular's seat.
kitchen_mouse.place(150, 600)
