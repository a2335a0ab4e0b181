-- The village feast: four tables served.
tasks.begin(false, "serve_tables")
tasks.countTables(4, 200)
kitchen.seatRegular()
-- The mouse hides behind the regular's seat.
kitchen_mouse.place(150, 600)
-- The exam won for the first time: Tomaso tells the cook of the market down in the valley.
tutorial.afterFirstWin("texts.LevelEnd_tomaso_restaurant_10", "cook", -60)
