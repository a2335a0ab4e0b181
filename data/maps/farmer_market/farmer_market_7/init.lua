tasks.begin(false, "serve_tables")
tasks.countTables(3, 200)
-- The mouse hides on the square between the counter's spots and the waiting guests.
kitchen_mouse.place(1150, 790)
