-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_tomaso_restaurant_x4", "cook", 6, -60)
-- The card club: a dish brought to a guest before everyone who ordered earlier has had one fails the
-- bonus level.
tasks.begin(true, "serve_in_turn")
tasks.serveInTurn()
-- The mouse hides between the dining room's tables.
kitchen_mouse.place(300, 880)
