-- The kitchen mouse: one map object that each level's init script puts in its own hiding place. A click on
-- it finds it once: the game state's "mouse_found" is set (the day's end writes it to the profile), points
-- fly up from it and it runs off; a level whose task is the mouse is done.
kitchen_mouse = {}

kitchen_mouse.id = "mouse"
kitchen_mouse.points = 50

local function levelMap()
	local state = kelda ~= nil and kelda.gameState or nil
	return state ~= nil and state.map or nil
end

local function mouseObject()
	local map = levelMap()
	return map ~= nil and map:getMapObject(kitchen_mouse.id) or nil
end

-- Called by a level's init script: the mouse waits at (x, y) of the map, seen, clickable and not found yet.
-- A save keeps where it is and whether it was found: a resumed day runs the init script again and leaves both.
function kitchen_mouse.place(x, y)
	local state = tarvos.gameState
	if state ~= nil and (state.time or 0) > 0 then
		return mouseObject() ~= nil
	end
	local found = state ~= nil and state:getVariable("mouse_found") or nil
	if found ~= nil then
		found.value = false
	end
	local mouse = mouseObject()
	if mouse == nil then
		return false
	end
	mouse.map_position_x = x
	mouse.map_position_y = y
	mouse.visible = true
	return true
end

function kitchen_mouse.isFound()
	local state = tarvos.gameState
	local found = state ~= nil and state:getVariable("mouse_found") or nil
	return found ~= nil and found.value == true
end

-- The mouse's activation script calls this.
function kitchen_mouse.find()
	local state = tarvos.gameState
	if state == nil or kitchen_mouse.isFound() then
		return false
	end
	local found = state:getVariable("mouse_found")
	if found == nil then
		found = state:createVariable("mouse_found", tarvos.Variable.Type.Bool)
	end
	found.value = true
	local mouse = mouseObject()
	if mouse ~= nil and kelda ~= nil and kelda.gameState ~= nil and kitchen_mouse.points > 0 then
		kelda.gameState:addScore(kitchen_mouse.points)
		if kelda.tempState ~= nil then
			kelda.tempState:addScoreAnimation(mouse, kitchen_mouse.points, "mouse")
		end
	end
	if mouse ~= nil then
		mouse.visible = false
	end
	if tasks ~= nil and tasks.name() == "find_mouse" then
		tasks.complete()
	end
	return true
end
