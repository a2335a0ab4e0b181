-- The grill opens: fish from the crate, grilled on the fire.
kitchen.open({"fish_crate", "grill"})
