-- Serve five croissants.
tasks.begin(false, "serve_croissants")
tasks.countServed("croissant", 5, 200)
-- The mouse hides on the kitchen floor left of the work counter.
kitchen_mouse.place(130, 470)
