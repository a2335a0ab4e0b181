tasks.begin(false, "serve_sundaes")
tasks.countServed("sundae", 4, 200)
-- The mouse hides under the porthole.
kitchen_mouse.place(1650, 560)
