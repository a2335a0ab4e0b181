-- The bar opens with its own line of guests.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board", "lemonade_tap"})
