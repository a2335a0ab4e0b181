-- Tomatoes arrive for the stove.
kitchen.open({"bread_box", "cheese_box", "tomato_box"})
