-- The cold counter opens: lettuce and cherry tomatoes make a salad.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl"})
