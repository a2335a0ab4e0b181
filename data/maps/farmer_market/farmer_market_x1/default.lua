-- The first day's stall: apples from the basket and cheese bread.
kitchen.open({"bread_basket", "cheese_board"})
