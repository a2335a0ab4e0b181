-- Three tables served, or the bonus level fails: a bonus level's task is its condition and pays nothing.
tasks.begin(false, "serve_tables")
tasks.countTables(3, 0)
-- The mouse hides in the corner of the dining room.
kitchen_mouse.place(40, 890)
