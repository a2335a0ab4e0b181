tasks.begin(false, "serve_berries_cream")
tasks.countServed("berries_cream", 4, 200)
-- The mouse hides on the guests' walk below the counter.
kitchen_mouse.place(700, 880)
