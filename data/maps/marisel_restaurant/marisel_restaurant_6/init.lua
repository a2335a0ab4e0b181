tasks.begin(false, "quick_serves")
tasks.countQuick(6, 200)
-- The mouse hides on the guests' walk.
kitchen_mouse.place(1180, 880)
