-- No task here: finishing the level is the whole job.
level_task = ""
tasks.begin(true)

-- The day starts with a word at the new station.
tutorial.greet("texts.LevelStart_bertin_restaurant_2", "bread_box", 6)
