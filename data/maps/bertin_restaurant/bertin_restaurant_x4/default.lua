-- Croissants and sandwiches only.
kitchen.open({"bread_box", "cheese_box", "oven", "pastry_shelf"})
