-- The trestle table and the picnic bench open on the square.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press", "berry_basket", "cream_jug", "table_trestle", "table_picnic"})
