-- Quick serves in a row: one guest left waiting long starts the count over, and the bonus level fails
-- without the run.
tasks.begin(false, "quick_streak")
tasks.countQuickStreak(3, 0)
-- The mouse hides in the dining room's left part.
kitchen_mouse.place(120, 780)
