-- The level task's state lives in the game state's Bool variables, so a save keeps it and the pause
-- menu's cheats, the level scripts and the finish screen all read the same answer.
tasks = {}

local completedName = "task_completed"
local failedName = "task_failed"

-- The variable of that name, made as a Bool when the level has none yet; nil without a running level.
local function variable(name, create)
	local state = tarvos.gameState
	if state == nil then
		return nil
	end
	local found = state:getVariable(name)
	if found == nil and create then
		found = state:createVariable(name, tarvos.Variable.Type.Bool)
	end
	return found
end

local function isSet(name)
	local found = variable(name, false)
	return found ~= nil and found.value == true
end

local function set(name, value)
	local found = variable(name, true)
	if found ~= nil then
		found.value = value
	end
	return found ~= nil
end

function tasks.isCompleted()
	return isSet(completedName)
end

function tasks.isFailed()
	return isSet(failedName)
end

-- A failed task stays failed: completing it later changes nothing.
function tasks.complete()
	if tasks.isFailed() then
		return false
	end
	return set(completedName, true)
end

-- A completed task stays completed.
function tasks.fail()
	if tasks.isCompleted() then
		return false
	end
	return set(failedName, true)
end

-- Called by a level's init script: both answers cleared, and whether finishing the level without a
-- failure counts as completing the task.
function tasks.begin(completedOnFinish)
	set(completedName, false)
	set(failedName, false)
	set("task_default_completed_on_finish", completedOnFinish == true)
end
