-- The harvest festival: eight guests paid in a good mood.
tasks.begin(false, "happy_guests")
tasks.countHappy(8, 200)
kitchen.seatRegular()
-- The mouse hides left of the counter, by the square's tables.
kitchen_mouse.place(480, 640)
-- The exam won for the first time: Mira sends the cook on with her thanks.
tutorial.afterFirstWin("texts.LevelEnd_farmer_market_10", "cook", -60)
