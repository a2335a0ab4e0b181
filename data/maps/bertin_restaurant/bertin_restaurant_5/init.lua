-- Serve three tables.
tasks.begin(false, "serve_tables")
tasks.countTables(3, 200)
-- The mouse hides on the guests' walk below the first counter spot.
kitchen_mouse.place(860, 880)
