-- Six pizzas served, or the bonus level fails.
tasks.begin(false, "serve_pizzas")
tasks.countServed("pizza", 6, 0)
-- The mouse hides under the stove counter's left end.
kitchen_mouse.place(120, 560)
