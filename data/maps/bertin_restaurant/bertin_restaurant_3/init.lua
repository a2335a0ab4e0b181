-- Burn nothing: a tomato soup left on the stove too long fails the task; a clean day completes it.
tasks.begin(true, "burn_nothing")
tasks.burnNothing()
-- The mouse hides on the kitchen floor between the coffee machine and the tray.
kitchen_mouse.place(1300, 510)
