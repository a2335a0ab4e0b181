-- Serve three soups: nothing can go wrong but the time, so finishing the level completes the task.
level_task = "serve_soups"
level_task_soups = 3
tasks.begin(true)
