tasks.begin(false, "serve_tables")
tasks.countTables(3, 200)
-- The mouse hides in the corner of the dining room.
kitchen_mouse.place(40, 890)
