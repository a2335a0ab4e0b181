-- Seven of the ten thirsty guests served before they waited long, or the bonus level fails; like every
-- bonus level's task it pays nothing.
tasks.begin(false, "quick_serves")
tasks.countQuick(7, 0)
-- The mouse hides behind the bar.
kitchen_mouse.place(1420, 560)
