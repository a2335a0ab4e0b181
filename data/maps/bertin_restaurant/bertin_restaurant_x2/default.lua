-- Soup and tomato soup only.
kitchen.open({"tomato_box"})
