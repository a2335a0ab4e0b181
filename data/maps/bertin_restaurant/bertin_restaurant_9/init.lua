-- Serve the regular three times; the regular sits at the window all day.
tasks.begin(false, "serve_regular")
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
-- The mouse hides below the guests' walk.
kitchen_mouse.place(860, 960)
