-- Five orders served before their guest waited long: espresso waits for nobody.
tasks.begin(false, "quick_serves")
tasks.countQuick(5, 200)
-- The mouse hides past the cold counter, by the cellar door.
kitchen_mouse.place(1650, 560)

-- The cook says what is new in the kitchen.
tutorial.greet("texts.LevelStart_tomaso_restaurant_4", "cook", 6, -60)
