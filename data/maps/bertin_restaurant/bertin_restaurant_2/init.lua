-- Serve three sandwiches, on either bread.
tasks.begin(false, "serve_sandwiches")
tasks.countServed("sandwiches", 3, 200)
-- The mouse hides in the far left corner.
kitchen_mouse.place(200, 960)

-- The day starts with a word at the new station.
tutorial.greet("texts.LevelStart_bertin_restaurant_2", "bread_box", 6)
