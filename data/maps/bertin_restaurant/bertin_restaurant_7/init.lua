-- Serve five croissants.
level_task = "serve_croissants"
tasks.begin(false)
tasks.countServed("croissant", 5, 200)
