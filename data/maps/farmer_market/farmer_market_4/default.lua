-- Every stall the cook knows is open: today the farmers come in from the fields.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press"})
