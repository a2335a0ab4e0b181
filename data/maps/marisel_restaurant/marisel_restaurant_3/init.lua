tasks.begin(false, "serve_burgers")
tasks.countServed("fish_burger", 4, 200)
-- The mouse hides on the guests' side, between the pass and the bar.
kitchen_mouse.place(1165, 770)
