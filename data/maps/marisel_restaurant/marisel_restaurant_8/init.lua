-- Nine of the fifteen parties pay in a good mood: the evening rush leaves a casual cook some slack.
tasks.begin(false, "happy_guests")
tasks.countHappy(9, 200)
-- The mouse hides between the long table and the round one.
kitchen_mouse.place(300, 890)
