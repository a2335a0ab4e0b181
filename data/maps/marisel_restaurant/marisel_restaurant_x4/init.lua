-- Twice three guests or more paying together at the till, or the bonus level fails.
tasks.begin(false, "pay_together")
tasks.countPaidTogether(3, 2, 0)
-- The mouse hides behind the bar.
kitchen_mouse.place(1420, 560)
