-- Serve three sandwiches, on either bread.
level_task = "serve_sandwiches"
tasks.begin(false)
tasks.countServed("sandwiches", 3, 200)

-- The day starts with a word at the new station.
tutorial.greet("texts.LevelStart_bertin_restaurant_2", "bread_box", 6)
