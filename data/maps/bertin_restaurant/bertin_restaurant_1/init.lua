-- Serve three soups: done with the third soup served, for the same 200 points the day's end gives a
-- task; finishing the day without them leaves it open.
tasks.begin(false, "serve_soups")
tasks.countServed("soups", 3, 200)
-- The mouse hides under the front counter.
kitchen_mouse.place(560, 860)

-- The first day teaches the loop on the first guest: the pot, the guest, the register. The bubbles at
-- the figures stand above their heads (and the guest's order).
tutorial.begin({
	{text = "texts.Tutorial_bertin_restaurant_1_welcome", at = "cook", duration = 6, offset = -76},
	{text = "texts.LevelStart_bertin_restaurant_1", click = "pot"},
	{text = "texts.Tutorial_bertin_restaurant_1_guest", click = tutorial.guestIn("WaitingForServe"), offset = -90},
	{text = "texts.Tutorial_bertin_restaurant_1_register", click = "checkout", when = tutorial.guestIn("WaitingForCheckout"),
	 offset = -50},
	closing = {text = "texts.Tutorial_bertin_restaurant_1_done", at = "cook", duration = 5, offset = -76},
})
