-- The dining room's tables open.
kitchen.open({"bread_box", "cheese_box", "tomato_box", "table_small", "table_large"})
