tasks.begin(false, "serve_affogatos")
tasks.countServed("affogato", 4, 200)
-- The mouse hides on the door mat.
kitchen_mouse.place(1700, 880)
