tasks.begin(false, "combos")
tasks.countCombos(2, 200)
-- The mouse hides by the dining room's door, below the pass.
kitchen_mouse.place(600, 770)

-- The cook says what is new in the kitchen.
tutorial.greet("texts.LevelStart_marisel_restaurant_4", "cook", 6, -60)
