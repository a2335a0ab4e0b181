-- The juice window opens at the counter's right end; its line is its own.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press", "berry_basket", "cream_jug"})
