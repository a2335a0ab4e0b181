-- The hot counter only.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board"})
