-- Four of the five families pay in a good mood, or the bonus level fails: a bonus level's task is its
-- condition and pays nothing.
tasks.begin(false, "happy_guests")
tasks.countHappy(4, 0)
-- The mouse hides in the corner of the dining room.
kitchen_mouse.place(40, 890)
