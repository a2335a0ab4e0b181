tasks.begin(false, "serve_burgers")
tasks.countServed("fish_burger", 4, 200)
-- The mouse hides between the till and the bar.
kitchen_mouse.place(1180, 600)
