-- The food critic must pay in a good mood, or the bonus level fails; the regular is at the window.
tasks.begin(false, "please_the_critic")
tasks.pleaseVisitor("critic", 1, 0)
kitchen.seatRegular()
-- The mouse hides at the rug's right end.
kitchen_mouse.place(770, 880)
