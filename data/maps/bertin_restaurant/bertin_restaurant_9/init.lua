-- Serve the regular three times; the regular sits at the window all day.
level_task = "serve_regular"
tasks.begin(false)
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
