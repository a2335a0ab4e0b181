-- The last day up in the hills opens with Marisel's word on the trattoria's exam.
tutorial.greet("texts.LevelStart_tomaso_restaurant_x5", "cook", 6, -60)
-- The whole menu: each of the five dishes served twice, or the bonus level fails.
tasks.begin(false, "taste_everything")
tasks.countEachDish({"minestrone", "spaghetti_pomodoro", "pizza", "insalata", "affogato"}, 2, 0)
-- The mouse hides on the guests' walk by the waiting line.
kitchen_mouse.place(1300, 880)
