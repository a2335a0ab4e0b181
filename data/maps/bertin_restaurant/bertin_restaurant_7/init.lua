-- Serve five croissants.
tasks.begin(false, "serve_croissants")
tasks.countServed("croissant", 5, 200)
-- The mouse hides below the window seat.
kitchen_mouse.place(380, 960)
