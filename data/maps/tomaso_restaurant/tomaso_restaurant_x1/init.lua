-- The builders' lunch break: the first guest who leaves without paying fails the bonus level.
tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
-- The mouse hides on the guests' walk below the pass.
kitchen_mouse.place(760, 890)

-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_tomaso_restaurant_x1", "cook", 6, -60)
