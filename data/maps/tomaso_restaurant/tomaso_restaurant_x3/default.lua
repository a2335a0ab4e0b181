-- The pots and the cold counter; the oven stays cold.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "lettuce_crate", "tomato_bowl", "espresso_machine"})
