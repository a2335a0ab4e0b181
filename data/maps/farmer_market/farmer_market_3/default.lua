-- The juice press opens beside the orange crate.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press"})
