-- Serve three soups: done with the third soup served, for the same 200 points the day's end gives the
-- task when it is still open; nothing can go wrong but the time, so finishing completes it all the same.
level_task = "serve_soups"
level_task_soups = 3
tasks.begin(true)
tasks.countServed("soup", level_task_soups, 200)
