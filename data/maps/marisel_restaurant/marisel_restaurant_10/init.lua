-- Fourteen of the twenty paying parties in a good mood: the slack the diner's exam gives.
tasks.begin(false, "happy_guests")
tasks.countHappy(14, 200)
kitchen.seatRegular()
-- The mouse hides behind the regular's seat.
kitchen_mouse.place(150, 600)
