-- Serve three tables.
level_task = "serve_tables"
tasks.begin(false)
tasks.countTables(3, 200)
