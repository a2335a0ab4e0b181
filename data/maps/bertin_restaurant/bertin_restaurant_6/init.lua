-- Let no guest leave without paying: the first who does fails the task.
tasks.begin(true, "keep_every_guest")
tasks.keepEveryGuest()
-- The mouse hides behind the window seat.
kitchen_mouse.place(140, 640)
