-- The harbour master looks in three times: twice he must pay in a good mood, or the bonus level fails.
-- The regular is at the net.
tasks.begin(false, "please_the_harbour_master")
tasks.pleaseVisitor("harbour_master", 2, 0)
kitchen.seatRegular()
-- The mouse hides behind the pass.
kitchen_mouse.place(900, 580)

-- The last day of the harbour opens with Bertin's word on the fish house's exam.
tutorial.greet("texts.LevelStart_marisel_restaurant_x5", "cook", 6, -60)
