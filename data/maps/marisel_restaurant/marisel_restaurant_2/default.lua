-- The fryer opens beside the grill.
kitchen.open({"fish_crate", "grill", "potato_sack", "fryer"})
