-- Every stall and table is open.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press", "berry_basket", "cream_jug", "table_trestle", "table_picnic"})
