-- The mouse of the restaurant: found once, and the task of a level that asks for it is done.
local state = tarvos.gameState
if state ~= nil then
	local found = state:getVariable("mouse_found")
	if found == nil then
		found = state:createVariable("mouse_found", tarvos.Variable.Type.Bool)
	end
	found.value = true
end
if level_task == "find_mouse" and tasks ~= nil then
	tasks.complete()
end

-- Found, it is gone for the rest of the day.
local map = (kelda ~= nil and kelda.gameState ~= nil) and kelda.gameState.map or nil
local mouse = map ~= nil and map:getMapObject("mouse") or nil
if mouse ~= nil then
	mouse.visible = false
end
