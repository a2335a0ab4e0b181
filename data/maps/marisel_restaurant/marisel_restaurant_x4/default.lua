-- Every station is open: the bar has a rush.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board", "lemonade_tap", "table_round", "table_long", "ice_cream_freezer", "berry_bowl"})
