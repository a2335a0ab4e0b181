-- The dining room opens: the terrace table for four, the family table for six.
kitchen.open({"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl", "espresso_machine", "table_terrace", "table_family"})
