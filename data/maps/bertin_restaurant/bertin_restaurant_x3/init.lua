-- Three tables served, or the bonus level fails.
tasks.begin(false, "serve_tables")
tasks.countTables(3, 0)
-- The mouse hides below the counter's line.
kitchen_mouse.place(1200, 960)
