-- Five grilled fish served before anything burns, or the bonus level fails.
tasks.begin(false, "grill_clean")
tasks.countServedClean("grilled_fish", 5, 0)
-- The mouse hides in the bar's line.
kitchen_mouse.place(1300, 850)
