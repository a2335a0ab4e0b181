-- The market's mouse clicked: found once (data/lib/mouse.lua); the task of a level that asks for it is
-- done.
kitchen_mouse.find()
