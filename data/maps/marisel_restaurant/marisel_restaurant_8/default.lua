-- Every station and table is open.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board", "lemonade_tap", "table_round", "table_long", "ice_cream_freezer", "berry_bowl"})
