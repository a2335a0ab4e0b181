-- Serve three tables.
tasks.begin(false, "serve_tables")
tasks.countTables(3, 200)
-- The mouse hides below the waiting line.
kitchen_mouse.place(1320, 960)
