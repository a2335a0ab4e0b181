-- Serve three sandwiches, on either bread.
tasks.begin(false, "serve_sandwiches")
tasks.countServed("sandwiches", 3, 200)
-- The mouse hides at the left end of the dining room, by the rug.
kitchen_mouse.place(240, 880)

-- The day starts with a word at the new station.
tutorial.greet("texts.LevelStart_bertin_restaurant_2", "bread_box", 6)
