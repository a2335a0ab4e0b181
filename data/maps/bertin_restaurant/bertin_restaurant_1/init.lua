-- Serve three soups: done with the third soup served, for the same 200 points the day's end gives a
-- task; finishing the day without them leaves it open.
level_task = "serve_soups"
tasks.begin(false)
tasks.countServed("soups", 3, 200)
