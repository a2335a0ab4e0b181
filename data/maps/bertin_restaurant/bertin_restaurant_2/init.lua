-- No task here: finishing the level is the whole job. The mouse sits below the bread box's counter.
tasks.begin(true, "")
kitchen_mouse.place(700, 700)

-- The day starts with a word at the new station.
tutorial.greet("texts.LevelStart_bertin_restaurant_2", "bread_box", 6)
