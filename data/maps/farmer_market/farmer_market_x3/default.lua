-- Every stall is open; the square's tables are not.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press", "berry_basket", "cream_jug"})
