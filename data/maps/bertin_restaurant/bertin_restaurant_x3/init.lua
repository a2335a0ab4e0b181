-- Three tables brought their whole order at once, or the bonus level fails.
tasks.begin(false, "whole_orders")
tasks.countWholeOrders(3, 0)
-- The mouse hides on the guests' walk below the counter spots.
kitchen_mouse.place(1000, 890)
