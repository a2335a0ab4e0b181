-- Serve the regular three times; the regular sits at the window all day.
tasks.begin(false, "serve_regular")
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
-- The mouse hides left of the window seat.
kitchen_mouse.place(200, 760)
