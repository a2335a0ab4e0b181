-- Four guests of the juice window served their whole order.
tasks.begin(false, "serve_juice_window")
tasks.countServedAt("juice", 4, 200)
-- The mouse hides by the trestle table's corner.
kitchen_mouse.place(60, 880)
