-- Five tomato soups, or the bonus level fails.
tasks.begin(false, "serve_tomato_soups")
tasks.countServed("tomato_soup", 5, 0)
-- The mouse hides on the guests' walk before the waiting line.
kitchen_mouse.place(1240, 890)
