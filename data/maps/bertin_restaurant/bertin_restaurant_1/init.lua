-- Serve three soups: done with the third soup served; nothing can go wrong but the time, so finishing
-- the level completes the task all the same.
level_task = "serve_soups"
level_task_soups = 3
tasks.begin(true)
tasks.countServed("soup", level_task_soups)
