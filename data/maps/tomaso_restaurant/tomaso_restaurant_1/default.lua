-- The pasta pot opens: pasta from the box, boiled, the sauce on top.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot"})
