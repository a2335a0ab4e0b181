-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_tomaso_restaurant_x3", "cook", 6, -60)
-- Before the siesta: a guest who waits longer than thirty seconds for the order fails the bonus level.
tasks.begin(true, "wait_no_longer")
tasks.keepWaitsUnder(30)
-- The mouse hides under the cold counter, beside the lettuce.
kitchen_mouse.place(1150, 560)
