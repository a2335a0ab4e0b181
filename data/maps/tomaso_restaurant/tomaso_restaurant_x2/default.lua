-- The wood-fired oven only.
kitchen.open({"dough_tray", "pizza_oven"})
