-- Five tomato soups, or the bonus level fails.
level_task = "serve_tomato_soups"
tasks.begin(false)
tasks.countServed("tomato_soup", 5, 0)
