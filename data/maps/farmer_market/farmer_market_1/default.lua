-- The first day at the stall: apples from the basket, and cheese bread: the loaf, the cheese on top.
kitchen.open({"bread_basket", "cheese_board"})
