tasks.begin(false, "serve_regular")
tasks.countServedTo(kitchen.regularId, 3, 200)
kitchen.seatRegular()
-- The mouse hides in the cook's walk, below the cheese board.
kitchen_mouse.place(470, 560)
