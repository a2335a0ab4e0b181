tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides on the guests' side, below the dining room's door.
kitchen_mouse.place(600, 770)

-- The cook says what is new in the kitchen.
tutorial.greet("texts.LevelStart_tomaso_restaurant_2", "cook", 6, -60)
