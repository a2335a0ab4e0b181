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
