-- Buns and fillets open: a bun with a fillet on top is a burger.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board"})
