-- The grill and the press are lit; the berries wait for another day.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press"})
