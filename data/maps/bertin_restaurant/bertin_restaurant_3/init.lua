-- Burn nothing: a tomato soup left on the stove too long fails the task; a clean day completes it.
level_task = "burn_nothing"
tasks.begin(true)
tasks.burnNothing()
