-- Only large families today: every table served, or the bonus level fails.
tasks.begin(false, "serve_big_tables")
tasks.countTables(4, 0)
-- The mouse hides in the corner of the dining room.
kitchen_mouse.place(40, 890)
