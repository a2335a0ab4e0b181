tasks.begin(false, "serve_salads")
tasks.countServed("insalata", 4, 200)
-- The mouse hides on the guests' side, below the cold counter.
kitchen_mouse.place(1300, 790)
