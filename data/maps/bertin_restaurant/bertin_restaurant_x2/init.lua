-- Five tomato soups, or the bonus level fails.
tasks.begin(false, "serve_tomato_soups")
tasks.countServed("tomato_soup", 5, 0)
-- The mouse hides below the large table.
kitchen_mouse.place(620, 960)
