-- Both tables, the bar and the hot counter.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board", "lemonade_tap", "table_round", "table_long"})
