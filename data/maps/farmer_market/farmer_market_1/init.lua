tasks.begin(false, "serve_cheese_bread")
tasks.countServed("cheese_bread", 3, 200)
-- The mouse hides in the cook's walk, right of the juice press.
kitchen_mouse.place(1480, 470)

-- Mira greets the cook Tomaso sends her and shows the stall.
tutorial.greet("texts.LevelStart_farmer_market_1", "cook", 6, -60)
