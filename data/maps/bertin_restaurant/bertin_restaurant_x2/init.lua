-- A race against the clock: two tomato soups served in the day's first minute, or the bonus level fails.
tasks.begin(false, "tomato_soups_in_time")
tasks.countServedWithin("tomato_soup", 2, 60, 0)
-- The mouse hides on the guests' walk before the waiting line.
kitchen_mouse.place(1240, 890)
