-- The corn grill is lit beside the corn basket.
kitchen.open({"bread_basket", "cheese_board", "corn_basket", "corn_grill"})
