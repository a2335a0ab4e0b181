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

-- A task of serving a number of one item: the count lives in the game state's Int variable, so a save
-- keeps it; the item and the number come from the level's init script each time the level loads.
local servedName = "task_items_served"
local wanted = nil

local function servedVariable(create)
	local found = variable(servedName, false)
	if found == nil and create then
		local state = tarvos.gameState
		if state ~= nil then
			found = state:createVariable(servedName, tarvos.Variable.Type.Int)
			found.value = 0
		end
	end
	return found
end

-- Points for a task done during the day, flying up from the cook.
local function payReward(points)
	if points == nil or points <= 0 or kelda == nil or kelda.gameState == nil then
		return
	end
	local state = kelda.gameState
	state:addScore(points)
	local map = state.map
	if kelda.tempState ~= nil and map ~= nil and map.player ~= nil then
		kelda.tempState:addScoreAnimation(map.player, points, "task")
	end
end

-- How many of the counted item were served in this level so far.
function tasks.servedCount()
	local found = servedVariable(false)
	return found ~= nil and found.value or 0
end

-- The game calls this for every item served to a customer (kelda.game.Customer.on_item_served).
function tasks.onItemServed(customer, itemName)
	if wanted == nil or itemName ~= wanted.item then
		return
	end
	local found = servedVariable(true)
	if found == nil then
		return
	end
	found.value = found.value + 1
	-- Paid once, and not for a task the level had already settled.
	if found.value == wanted.count and not tasks.isCompleted() and tasks.complete() then
		payReward(wanted.reward)
	end
end

-- Called by a level's init script: the task is done once count of the item have been served, and pays
-- reward points then (none without), as the day's end pays a task left open on a regular level.
function tasks.countServed(itemName, count, reward)
	wanted = {item = itemName, count = count, reward = reward}
	servedVariable(true)
end

-- Called by a level's init script: both answers cleared, and whether finishing the level without a
-- failure counts as completing the task. Nothing is counted until the script asks for it.
function tasks.begin(completedOnFinish)
	set(completedName, false)
	set(failedName, false)
	set("task_default_completed_on_finish", completedOnFinish == true)
	wanted = nil
	local served = servedVariable(false)
	if served ~= nil then
		served.value = 0
	end
	if kelda ~= nil and kelda.game ~= nil and kelda.game.Customer ~= nil then
		kelda.game.Customer.on_item_served = tasks.onItemServed
	end
end
