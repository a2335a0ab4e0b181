-- Let no guest leave without paying: the first who does fails the task.
level_task = "keep_every_guest"
tasks.begin(true)
tasks.keepEveryGuest()
