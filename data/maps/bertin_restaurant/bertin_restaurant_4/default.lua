-- The same kitchen as the day before, busier.
kitchen.open({"bread_box", "cheese_box", "tomato_box"})
