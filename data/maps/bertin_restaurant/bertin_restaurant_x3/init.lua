-- Three tables served, or the bonus level fails.
tasks.begin(false, "serve_tables")
tasks.countTables(3, 0)
-- The mouse hides on the guests' walk below the counter spots.
kitchen_mouse.place(1000, 890)
