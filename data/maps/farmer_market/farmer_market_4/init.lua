-- Three farmers paid in a good mood.
tasks.begin(false, "please_the_farmers")
tasks.pleaseVisitor("farmer", 3, 200)
-- The mouse hides at the right end of the cook's walk, above the fountain.
kitchen_mouse.place(1700, 470)

-- The cook says who comes today.
tutorial.greet("texts.LevelStart_farmer_market_4", "cook", 6, -60)
