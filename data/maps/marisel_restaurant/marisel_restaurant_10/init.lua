-- The festival's two lines meet at the till: four payments taken together.
tasks.begin(false, "combos")
tasks.countCombos(4, 200)
kitchen.seatRegular()
-- The mouse hides behind the regular's seat.
kitchen_mouse.place(150, 600)
-- The exam won for the first time: Marisel sends the cook on with a word of her friend in the hills.
tutorial.afterFirstWin("texts.LevelEnd_marisel_restaurant_10", "cook", -60)
