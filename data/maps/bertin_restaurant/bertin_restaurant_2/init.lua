-- No task here: finishing the level is the whole job.
level_task = ""
tasks.begin(true)
