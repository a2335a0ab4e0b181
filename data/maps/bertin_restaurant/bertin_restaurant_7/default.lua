-- The oven bakes croissants onto the pastry shelf.
kitchen.open({"bread_box", "cheese_box", "tomato_box", "table_small", "table_large", "oven", "pastry_shelf"})
