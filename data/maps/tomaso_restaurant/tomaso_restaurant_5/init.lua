tasks.begin(false, "serve_tables")
tasks.countTables(3, 200)
-- The mouse hides behind the pass.
kitchen_mouse.place(560, 580)
