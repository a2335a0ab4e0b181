-- The wood-fired oven opens beside the pasta.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven"})
