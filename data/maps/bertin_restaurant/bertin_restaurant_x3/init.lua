-- Three tables served, or the bonus level fails.
level_task = "serve_tables"
tasks.begin(false)
tasks.countTables(3, 0)
