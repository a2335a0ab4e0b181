tasks.begin(false, "serve_regular")
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
-- The mouse hides on the door mat.
kitchen_mouse.place(1680, 885)
