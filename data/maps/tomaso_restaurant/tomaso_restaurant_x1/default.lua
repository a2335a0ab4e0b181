-- The pasta pot only.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot"})
