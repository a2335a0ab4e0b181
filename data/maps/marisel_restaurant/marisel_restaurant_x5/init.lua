tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
kitchen.seatRegular()
-- The mouse hides behind the pass.
kitchen_mouse.place(900, 580)

-- The last day of the harbour opens with Bertin's word on the fish house's exam.
tutorial.greet("texts.LevelStart_marisel_restaurant_x5", "cook", 6, -60)
