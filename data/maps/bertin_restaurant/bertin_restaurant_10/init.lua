-- The exam: ten parties who pay in a good mood. The regular is back at the window.
tasks.begin(false, "happy_guests")
tasks.countHappy(10, 200)
kitchen.seatRegular()
-- The mouse hides below the pass counter's left end.
kitchen_mouse.place(830, 762)
-- The exam won for the first time: Bertin sends the cook on to Marisel's fish house.
tutorial.afterFirstWin("texts.LevelEnd_bertin_restaurant_10", "cook", -60)
