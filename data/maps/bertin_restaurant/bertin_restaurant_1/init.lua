-- Serve three soups: done with the third soup served, for the same 200 points the day's end gives a task
-- when it is done. Finishing the day does not complete it: fewer soups leave it open. The mouse waits
-- on the floor left of the line.
level_task = "serve_soups"
level_task_soups = 3
tasks.begin(false)
tasks.countServed("soup", level_task_soups, 200)
kitchen_mouse.place(440, 800)
