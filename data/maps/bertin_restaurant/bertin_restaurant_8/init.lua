-- Six quick serves: orders served before the guest has waited long.
tasks.begin(false, "quick_serves")
tasks.countQuick(6, 200)
-- The mouse hides by the waiting line.
kitchen_mouse.place(1500, 960)
