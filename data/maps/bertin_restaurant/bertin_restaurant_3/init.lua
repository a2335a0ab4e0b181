-- Burn nothing: a tomato soup left on the stove too long fails the task; a clean day completes it.
tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides below the guests' walk.
kitchen_mouse.place(980, 960)
