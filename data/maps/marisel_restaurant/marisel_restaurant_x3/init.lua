-- Only large families today: three of their tables served, or the bonus level fails.
tasks.begin(false, "serve_big_tables")
tasks.countTables(3, 0)
-- The mouse hides in the corner of the dining room.
kitchen_mouse.place(40, 890)
