-- Every station and table is open.
kitchen.open({"bread_box", "cheese_box", "tomato_box", "table_small", "table_large", "oven", "pastry_shelf", "coffee_machine"})
