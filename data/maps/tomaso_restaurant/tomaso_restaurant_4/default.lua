-- The espresso machine opens on the cold counter.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl", "espresso_machine"})
