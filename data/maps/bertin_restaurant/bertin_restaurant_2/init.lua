-- Serve three sandwiches, on either bread.
level_task = "serve_sandwiches"
tasks.begin(false)
tasks.countServed("sandwiches", 3, 200)
