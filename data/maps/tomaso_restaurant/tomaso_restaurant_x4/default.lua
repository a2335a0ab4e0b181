-- Every station; the dining room is closed for the card club.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl", "espresso_machine", "gelato_cart"})
