-- No task here: finishing the level is the whole job. The mouse sits below the bread box's counter.
tasks.begin(true, "")
kitchen_mouse.place(700, 700)
