-- Six quick serves: orders served before the guest has waited long.
tasks.begin(false, "quick_serves")
tasks.countQuick(6, 200)
-- The mouse hides below the pass counter, between two counter spots.
kitchen_mouse.place(1080, 762)
