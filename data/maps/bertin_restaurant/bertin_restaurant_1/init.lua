-- Serve three soups: done with the third soup served, for the same 200 points the day's end gives a task
-- when it is done. Finishing the day does not complete it: fewer soups leave it open. The mouse waits
-- on the floor left of the line.
tasks.begin(false, "serve_soups")
tasks.countServed("soup", 3, 200)
kitchen_mouse.place(440, 800)
