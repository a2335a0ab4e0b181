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

-- A task of serving a number of one item: the count, the item, the number and the reward live in the
-- game state's variables, so a save keeps them and a level taken up again from it counts on without its
-- init script. The level's init script sets them each time the level starts.
local servedName = "task_items_served"
local wantedNames = {item = "task_served_item", count = "task_served_count", reward = "task_served_reward"}
local taskName = "task_name"

local function typedVariable(name, kind, initial, create)
	local found = variable(name, false)
	if found == nil and create then
		local state = tarvos.gameState
		if state ~= nil then
			found = state:createVariable(name, kind)
			found.value = initial
		end
	end
	return found
end

local function servedVariable(create)
	return typedVariable(servedName, tarvos.Variable.Type.Int, 0, create)
end

-- The counted item with its number and reward; nil when the level counts nothing.
local function wanted()
	local item = typedVariable(wantedNames.item, tarvos.Variable.Type.String, "", false)
	if item == nil or item.value == "" then
		return nil
	end
	local count = typedVariable(wantedNames.count, tarvos.Variable.Type.Int, 0, false)
	local reward = typedVariable(wantedNames.reward, tarvos.Variable.Type.Int, 0, false)
	return {item = item.value, count = count ~= nil and count.value or 0, reward = reward ~= nil and reward.value or 0}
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

-- The level's task as its init script names it ("serve_soups", "find_mouse"); "" without one.
function tasks.name()
	local found = typedVariable(taskName, tarvos.Variable.Type.String, "", false)
	return found ~= nil and found.value or ""
end

-- The game calls this for every item served to a customer (kelda.game.Customer.on_item_served).
function tasks.onItemServed(customer, itemName)
	local counted = wanted()
	if counted == nil or itemName ~= counted.item then
		return
	end
	local found = servedVariable(true)
	if found == nil then
		return
	end
	found.value = found.value + 1
	-- Paid once, and not for a task the level had already settled.
	if found.value == counted.count and not tasks.isCompleted() and tasks.complete() then
		payReward(counted.reward)
	end
end

-- Called by a level's init script: the task is done once count of the item have been served, and pays
-- reward points then (none without), as the day's end pays a task left open on a regular level.
function tasks.countServed(itemName, count, reward)
	typedVariable(wantedNames.item, tarvos.Variable.Type.String, "", true).value = itemName
	typedVariable(wantedNames.count, tarvos.Variable.Type.Int, 0, true).value = count
	typedVariable(wantedNames.reward, tarvos.Variable.Type.Int, 0, true).value = reward or 0
	servedVariable(true)
end

local function listenToServing()
	if kelda ~= nil and kelda.game ~= nil and kelda.game.Customer ~= nil then
		kelda.game.Customer.on_item_served = tasks.onItemServed
	end
end

-- Called by a level's init script: both answers cleared, the task's name, and whether finishing the level
-- without a failure counts as completing the task. Nothing is counted until the script asks for it.
function tasks.begin(completedOnFinish, name)
	set(completedName, false)
	set(failedName, false)
	set("task_default_completed_on_finish", completedOnFinish == true)
	if tarvos.gameState ~= nil then
		typedVariable(taskName, tarvos.Variable.Type.String, "", true).value = name or ""
	end
	local item = typedVariable(wantedNames.item, tarvos.Variable.Type.String, "", false)
	if item ~= nil then
		item.value = ""
	end
	local served = servedVariable(false)
	if served ~= nil then
		served.value = 0
	end
	listenToServing()
end

-- A level taken up from a save runs no init script: serving is listened to from the start.
listenToServing()
