-- The nonnas' Sunday: three of them must pay in a good mood.
tasks.begin(false, "please_the_nonnas")
tasks.pleaseVisitor("nonna", 3, 200)
-- The mouse hides behind the pass, below the pizza oven.
kitchen_mouse.place(900, 580)
