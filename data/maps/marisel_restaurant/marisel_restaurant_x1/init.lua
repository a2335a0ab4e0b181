-- Calm waters: no guest may sink below two hearts, or the bonus level fails.
tasks.begin(true, "keep_calm")
tasks.keepCalm()
-- The mouse hides under the porthole.
kitchen_mouse.place(1700, 620)

-- The cook says what the day asks.
tutorial.greet("texts.LevelStart_marisel_restaurant_x1", "cook", 6, -60)
