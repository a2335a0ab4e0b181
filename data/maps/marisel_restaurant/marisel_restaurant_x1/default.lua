-- The grill and the chowder only.
kitchen.open({"fish_crate", "grill"})
