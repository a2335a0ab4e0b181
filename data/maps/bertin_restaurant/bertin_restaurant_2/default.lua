-- Sandwiches join the soup: the bread box and the cheese box open.
kitchen.open({"bread_box", "cheese_box"})
