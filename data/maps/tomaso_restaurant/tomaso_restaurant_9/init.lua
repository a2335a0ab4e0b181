tasks.begin(false, "serve_regular")
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
-- The mouse hides between the guests' walk and the door.
kitchen_mouse.place(1560, 890)
