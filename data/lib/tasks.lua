-- The level task's state lives in the game state's variables, so a save keeps it and the pause menu's
-- cheats, the level scripts and the finish screen all read the same answer.
--
-- A level's init script starts its task with tasks.begin(completedOnFinish, name) and then names at most
-- one kind:
--   tasks.countServed(item, n, reward)   n servings of an item, or of any item of a category ("soups")
--   tasks.countServedTo(id, n, reward)   n items served to one guest (the regular)
--   tasks.countQuick(n, reward)          n orders served before the guest waited long (a quick serve)
--   tasks.countHappy(n, reward)          n guests who paid in a good mood (four hearts or more)
--   tasks.countCombos(n, reward)         n times two or more guests paid together at the register
--   tasks.countTables(n, reward)         n seated groups served at their table
--   tasks.countServedAt(line, n, reward) n guests of one line served their whole order ("bar")
--   tasks.keepEveryGuest()               fails when a guest leaves without paying
--   tasks.burnNothing()                  fails when a station burns a dish or lets it go cold
-- A counted task is done the moment its count is reached and pays its reward points then; the two
-- watching tasks go with tasks.begin(true): the day's end completes them when nothing went wrong.
-- The kind, what it counts, its goal, reward and name are game-state variables too: a level taken up
-- again from a save runs its init script again and counts on from what the save holds.
tasks = {}

local completedName = "task_completed"
local failedName = "task_failed"
local countName = "task_count"
local taskName = "task_name"
local wantedNames = {kind = "task_kind", item = "task_item", goal = "task_goal", reward = "task_reward"}
-- Marks on the guests already counted: a save keeps them with the guests.
local seenName = "task_seen"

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

-- The variable of that name and type, made with its initial value when the level has none yet.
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

local function countVariable(create)
	return typedVariable(countName, tarvos.Variable.Type.Int, 0, create)
end

-- What the level's task counts or watches, read from the game state: {kind, item, id, count, reward};
-- nil when it has none.
local function currentTask()
	local kind = typedVariable(wantedNames.kind, tarvos.Variable.Type.String, "", false)
	if kind == nil or kind.value == "" then
		return nil
	end
	local item = typedVariable(wantedNames.item, tarvos.Variable.Type.String, "", false)
	local goal = typedVariable(wantedNames.goal, tarvos.Variable.Type.Int, 0, false)
	local reward = typedVariable(wantedNames.reward, tarvos.Variable.Type.Int, 0, false)
	local target = item ~= nil and item.value or ""
	return {kind = kind.value, item = target, id = target, count = goal ~= nil and goal.value or 0,
	        reward = reward ~= nil and reward.value or 0}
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

-- How many the counted task has counted in this level so far.
function tasks.count()
	local found = countVariable(false)
	return found ~= nil and found.value or 0
end

-- The level's task as its init script names it ("serve_soups", "find_mouse"); "" without one.
function tasks.name()
	local found = typedVariable(taskName, tarvos.Variable.Type.String, "", false)
	return found ~= nil and found.value or ""
end

-- The count of a task of servings (the same counter under its older name).
tasks.servedCount = tasks.count

local function addCount(wanted, amount)
	if wanted == nil or wanted.count <= 0 or amount <= 0 then
		return
	end
	local found = countVariable(true)
	if found == nil then
		return
	end
	local before = found.value
	found.value = before + amount
	-- Paid once, and not for a task the level had already settled.
	if before < wanted.count and found.value >= wanted.count and not tasks.isCompleted() and tasks.complete() then
		payReward(wanted.reward)
	end
end

local function hasCategory(itemName, category)
	local manager = kelda ~= nil and kelda.dataManager or nil
	local item = manager ~= nil and manager:findItem(itemName) or nil
	if item == nil then
		return false
	end
	for _, each in ipairs(item.categories) do
		if each == category then
			return true
		end
	end
	return false
end

-- The game calls this for every item served to a customer (kelda.game.Customer.on_item_served).
function tasks.onItemServed(customer, itemName)
	local wanted = currentTask()
	if wanted == nil then
		return
	end
	if wanted.kind == "served" and (itemName == wanted.item or hasCategory(itemName, wanted.item)) then
		addCount(wanted, 1)
	elseif wanted.kind == "servedTo" and customer ~= nil and customer.id == wanted.id then
		addCount(wanted, 1)
	end
end

local function want(kind, count, reward, target)
	if tarvos.gameState == nil then
		return
	end
	typedVariable(wantedNames.kind, tarvos.Variable.Type.String, "", true).value = kind
	typedVariable(wantedNames.item, tarvos.Variable.Type.String, "", true).value = target or ""
	typedVariable(wantedNames.goal, tarvos.Variable.Type.Int, 0, true).value = count or 0
	typedVariable(wantedNames.reward, tarvos.Variable.Type.Int, 0, true).value = reward or 0
	countVariable(true)
end

-- Called by a level's init script: the task is done once count of the item (or of the items of that
-- category) have been served, and pays reward points then (none without), as the day's end pays a task
-- left open on a regular level.
function tasks.countServed(itemName, count, reward)
	want("served", count, reward, itemName)
end

function tasks.countServedTo(customerId, count, reward)
	want("servedTo", count, reward, customerId)
end

function tasks.countQuick(count, reward)
	want("quick", count, reward)
end

function tasks.countHappy(count, reward)
	want("happy", count, reward)
end

function tasks.countCombos(count, reward)
	want("combos", count, reward)
end

function tasks.countTables(count, reward)
	want("tables", count, reward)
end

function tasks.countServedAt(queueName, count, reward)
	want("servedAt", count, reward, queueName)
end

function tasks.keepEveryGuest()
	want("keep")
end

function tasks.burnNothing()
	want("burn")
end

-- The guests the task looks at: those who order for themselves (a group's leader orders for it).
local function ordering(customer)
	return not customer:isFollower()
end

local function seen(customer)
	local mark = customer:getVariable(seenName)
	return mark ~= nil and mark.value == true
end

local function markSeen(customer, value)
	local mark = customer:getVariable(seenName)
	if mark == nil then
		mark = customer:createVariable(seenName, tarvos.Variable.Type.Bool)
	end
	mark.value = value
end

-- Whether the guest stands, or stood before walking on to pay, in the line of that name.
local function inLine(customer, name)
	local queue = customer.queue
	if queue ~= nil and queue.data_name == name then
		return true
	end
	for _, each in ipairs(customer.previous_queue_names or {}) do
		if each == name then
			return true
		end
	end
	return false
end

local function watchGuests(wanted, map)
	local State = kelda.game.Customer.State
	local paidNow = 0
	for _, customer in ipairs(map.customers) do
		if ordering(customer) then
			local state = customer:getCurrentState()
			if customer.permanent then
				-- A guest who stays is looked at again with each new order.
				if state == State.WaitingForServe and seen(customer) then
					markSeen(customer, false)
				end
			end
			if not seen(customer) then
				local kind = wanted.kind
				if kind == "quick" and customer:isOrderServed() and state ~= State.WaitingForServe then
					markSeen(customer, true)
					if customer:isOrderServedQuick() then
						addCount(wanted, 1)
					end
				elseif kind == "tables" and customer:isLeader() and customer:isOrderServed() then
					markSeen(customer, true)
					addCount(wanted, 1)
				elseif kind == "servedAt" and #customer.order_names > 0 and customer:isOrderServed() and inLine(customer, wanted.item) then
					markSeen(customer, true)
					addCount(wanted, 1)
				elseif (kind == "happy" or kind == "combos") and customer:isCheckedOut() then
					markSeen(customer, true)
					paidNow = paidNow + 1
					if kind == "happy" and customer.mood > 3 then
						addCount(wanted, 1)
					end
				elseif kind == "keep" and state == State.Leaving and not customer:isCheckedOut() and not customer.permanent then
					markSeen(customer, true)
					tasks.fail()
				end
			end
		end
	end
	-- The register takes every guest waiting at the counter at once: two or more is a combo.
	if wanted.kind == "combos" and paidNow >= 2 then
		addCount(wanted, 1)
	end
end

local function watchStations(map)
	for _, list in ipairs({map.map_item_processors, map.map_items}) do
		for _, station in ipairs(list) do
			if station.visible and station:isOverprocessed() then
				tasks.fail()
			end
		end
	end
end

-- The day is open from its start until its last guest has gone: after closing time the guests still
-- inside are served and pay, and the task counts them as the score does.
local function dayOpen(state)
	return state:isLevelStarted() or state:isLevelCompleted()
end

-- Once per frame while the day runs (the kitchen library calls it): the watching and counting kinds
-- look at the guests and stations.
function tasks.update()
	local state = kelda ~= nil and kelda.gameState or nil
	local wanted = currentTask()
	if wanted == nil or state == nil or state.map == nil or not dayOpen(state) then
		return
	end
	if wanted.kind == "burn" then
		watchStations(state.map)
	elseif wanted.kind ~= "served" and wanted.kind ~= "servedTo" then
		watchGuests(wanted, state.map)
	end
end

local function listenToServing()
	if kelda ~= nil and kelda.game ~= nil and kelda.game.Customer ~= nil then
		kelda.game.Customer.on_item_served = tasks.onItemServed
	end
end

-- Called by a level's init script: both answers cleared, the task's name ("" without one), and whether
-- finishing the level without a failure counts as completing the task. Nothing is counted until the
-- script asks for it.
function tasks.begin(completedOnFinish, name)
	set("task_default_completed_on_finish", completedOnFinish == true)
	if tarvos.gameState ~= nil then
		typedVariable(taskName, tarvos.Variable.Type.String, "", true).value = name or ""
	end
	local kind = typedVariable(wantedNames.kind, tarvos.Variable.Type.String, "", false)
	if kind ~= nil then
		kind.value = ""
	end
	listenToServing()
	-- A resumed day keeps what its task has counted and settled.
	local state = kelda ~= nil and kelda.gameState or nil
	if state ~= nil and (state.time or 0) > 0 then
		return
	end
	set(completedName, false)
	set(failedName, false)
	local count = countVariable(false)
	if count ~= nil then
		count.value = 0
	end
end

-- Serving is listened to from the start, before any init script asks for it.
listenToServing()

-- ---------------------------------------------------------------------------------------------------
-- The bonus days' kinds, each a rule of its own day:
--   tasks.countServedWithin(item, n, seconds, reward)  n servings of an item before the clock shows seconds
--   tasks.countServedClean(item, n, reward)            n servings of an item, and nothing burnt before them
--   tasks.countWholeOrders(n, reward)                  n orders of two or more dishes brought at once
--   tasks.countQuickStreak(n, reward)                  n quick serves in a row: a slow one starts it over
--   tasks.keepCalm()                                   fails when a guest sinks below two hearts
--   tasks.countPaidTogether(size, n, reward)           n times size or more guests paid together
--   tasks.pleaseVisitor(kind, n, reward)               n visits of a guest kind paid in a good mood
--   tasks.keepWaitsUnder(seconds)                      fails when a guest waits longer for its order (or
--                                                      leaves without it)
--   tasks.serveInTurn()                                fails when a guest gets a dish before one who
--                                                      ordered earlier has had any
--   tasks.countEachDish(items, n, reward)              n servings of every one of the items: the count
--                                                      is the items served that often
-- The number a kind is bounded by (the deadline's second, the size of a payment together): an Int, as
-- a numeric string does not keep in a String variable.
local limitName = "task_limit"

local function setLimit(value)
	if tarvos.gameState ~= nil then
		typedVariable(limitName, tarvos.Variable.Type.Int, 0, true).value = value or 0
	end
end

local function limit()
	local found = typedVariable(limitName, tarvos.Variable.Type.Int, 0, false)
	return found ~= nil and found.value or 0
end

function tasks.countServedWithin(itemName, count, seconds, reward)
	want("servedWithin", count, reward, itemName)
	setLimit(seconds)
end

function tasks.countServedClean(itemName, count, reward)
	want("servedClean", count, reward, itemName)
end

function tasks.countWholeOrders(count, reward)
	want("whole", count, reward)
end

function tasks.countQuickStreak(count, reward)
	want("streak", count, reward)
end

function tasks.keepCalm()
	want("calm")
end

function tasks.countPaidTogether(size, count, reward)
	want("together", count, reward)
	setLimit(size)
end

function tasks.pleaseVisitor(kind, count, reward)
	want("visitor", count, reward, kind)
end

function tasks.keepWaitsUnder(seconds)
	want("wait")
	setLimit(seconds)
end

function tasks.serveInTurn()
	want("turn")
end

-- The items go into the task's item variable as one text, "a,b,c".
function tasks.countEachDish(items, count, reward)
	want("eachDish", #items, reward, table.concat(items, ","))
	setLimit(count)
end

local function dayTime()
	local state = kelda ~= nil and kelda.gameState or nil
	return state ~= nil and (state.time or 0) or 0
end

local countingServed = tasks.onItemServed

function tasks.onItemServed(customer, itemName)
	local wanted = currentTask()
	if wanted ~= nil and (wanted.kind == "servedWithin" or wanted.kind == "servedClean") then
		local late = (wanted.kind == "servedWithin" and dayTime() > limit())
		if not late and (itemName == wanted.item or hasCategory(itemName, wanted.item)) then
			addCount(wanted, 1)
		end
		return
	end
	countingServed(customer, itemName)
end

local function restartCount()
	local found = countVariable(true)
	if found ~= nil and not tasks.isCompleted() then
		found.value = 0
	end
end

-- A mark on a guest whose order was brought in parts: a save keeps it with the guest.
local partName = "task_part"

local function markPart(customer)
	local mark = customer:getVariable(partName)
	if mark == nil then
		mark = customer:createVariable(partName, tarvos.Variable.Type.Bool)
	end
	mark.value = true
end

local function partlyServed(customer)
	local mark = customer:getVariable(partName)
	return mark ~= nil and mark.value == true
end

-- The dishes a guest ordered for itself and its group, those still wanted, and whether all are served.
local function groupOrder(customer)
	local ordered, left, done = #customer.order_names, #customer.current_order_names, customer:isOrderServed()
	for _, follower in ipairs(customer.followers or {}) do
		ordered = ordered + #follower.order_names
		left = left + #follower.current_order_names
		done = done and follower:isOrderServed()
	end
	return ordered, left, done
end

-- When a guest began to wait for its order, in tenths of the day's seconds: a mark a save keeps with
-- the guest; nil before it has ordered.
local sinceName = "task_since"

local function orderedSince(customer)
	local mark = customer:getVariable(sinceName)
	return mark ~= nil and mark.value or nil
end

local function markOrdered(customer)
	if orderedSince(customer) == nil then
		local mark = customer:createVariable(sinceName, tarvos.Variable.Type.Int)
		mark.value = math.floor(dayTime() * 10)
	end
end

local function watchBonusGuests(wanted, map)
	local State = kelda.game.Customer.State
	local paidNow = 0
	for _, customer in ipairs(map.customers) do
		if ordering(customer) and not customer.permanent and not seen(customer) then
			local state = customer:getCurrentState()
			local kind = wanted.kind
			local served = customer:isOrderServed() and state ~= State.WaitingForServe
			if kind == "whole" then
				-- A group's order is its guests' orders together; some of it brought while the rest is still
				-- wanted is an order served a dish at a time.
				local ordered, left, done = groupOrder(customer)
				if done then
					markSeen(customer, true)
					if ordered >= 2 and not partlyServed(customer) then
						addCount(wanted, 1)
					end
				elseif left > 0 and left < ordered then
					markPart(customer)
				end
			elseif kind == "streak" and served then
				markSeen(customer, true)
				if customer:isOrderServedQuick() then
					addCount(wanted, 1)
				else
					restartCount()
				end
			elseif kind == "streak" and state == State.Leaving then
				markSeen(customer, true)
				restartCount()
			elseif kind == "calm" and state ~= State.Leaving and customer.mood < 2 then
				markSeen(customer, true)
				tasks.fail()
			elseif kind == "together" and customer:isCheckedOut() then
				markSeen(customer, true)
				paidNow = paidNow + 1
			elseif (kind == "wait" or kind == "turn") and state == State.WaitingForServe then
				markOrdered(customer)
				if kind == "wait" and dayTime() * 10 - orderedSince(customer) > limit() * 10 then
					markSeen(customer, true)
					tasks.fail()
				end
			elseif kind == "wait" and orderedSince(customer) ~= nil then
				-- Served, or gone unserved: a guest whose patience ran out before the limit waited too long.
				markSeen(customer, true)
				if state == State.Leaving and not customer:isOrderServed() then
					tasks.fail()
				end
			elseif kind == "visitor" and customer.data_name == wanted.item and customer:isCheckedOut() then
				markSeen(customer, true)
				if customer.mood > 3 then
					addCount(wanted, 1)
				end
			end
		end
	end
	if wanted.kind == "together" and paidNow >= math.max(limit(), 2) then
		addCount(wanted, 1)
	end
end

-- The guest who ordered for the one served: a group's leader, else the guest itself.
local function orderingGuest(customer)
	if customer:isFollower() and customer.leader ~= nil then
		return customer.leader
	end
	return customer
end

-- A guest that `accepts` takes waits for its order and has had nothing of it yet (the regular, who
-- stays all day, is not one).
local function untouchedGuestWaiting(map, accepts)
	for _, other in ipairs(map.customers) do
		if ordering(other) and not other.permanent and other:getCurrentState() == kelda.game.Customer.State.WaitingForServe
		   and accepts(other) then
			local ordered, left = groupOrder(other)
			if ordered > 0 and left == ordered then
				return true
			end
		end
	end
	return false
end

-- In turn: a dish brought to a guest while another who ordered earlier has had nothing of its order.
local function servedOutOfTurn(customer, map)
	local served = orderingGuest(customer)
	local since = orderedSince(served) or math.floor(dayTime() * 10)
	-- The served guest itself is not earlier than its own order (objects come to Lua as new tables, so
	-- they are told apart by their marks, not compared).
	return untouchedGuestWaiting(map, function(other)
		local earlier = orderedSince(other)
		return earlier ~= nil and earlier < since
	end)
end

local countingInTurn = tasks.onItemServed

function tasks.onItemServed(customer, itemName)
	local wanted = currentTask()
	local state = kelda ~= nil and kelda.gameState or nil
	if wanted ~= nil and wanted.kind == "turn" and customer ~= nil and state ~= nil and state.map ~= nil
	   and servedOutOfTurn(customer, state.map) then
		tasks.fail()
	end
	countingInTurn(customer, itemName)
end

-- Each dish's servings so far, in a game-state variable of its own (kept by a save).
local function dishCountVariable(itemName)
	return typedVariable("task_dish_" .. itemName, tarvos.Variable.Type.Int, 0, true)
end

local countingEachDish = tasks.onItemServed

function tasks.onItemServed(customer, itemName)
	local wanted = currentTask()
	if wanted ~= nil and wanted.kind == "eachDish" then
		for name in string.gmatch(wanted.item, "[^,]+") do
			local served = name == itemName and dishCountVariable(name) or nil
			if served ~= nil then
				served.value = served.value + 1
				-- The dish counts once, when it reaches its number.
				if served.value == limit() then
					addCount(wanted, 1)
				end
			end
		end
		return
	end
	countingEachDish(customer, itemName)
end

local bonusKinds = {servedWithin = true, servedClean = true, whole = true, streak = true, calm = true, together = true, visitor = true,
                    wait = true, turn = true, eachDish = true}
local watchingDay = tasks.update

function tasks.update()
	local state = kelda ~= nil and kelda.gameState or nil
	local wanted = currentTask()
	if wanted == nil or not bonusKinds[wanted.kind] then
		watchingDay()
		return
	end
	if state == nil or state.map == nil or not dayOpen(state) then
		return
	end
	if wanted.kind == "servedWithin" then
		if dayTime() > limit() and not tasks.isCompleted() then
			tasks.fail()
		end
	elseif wanted.kind == "servedClean" then
		if not tasks.isCompleted() then
			watchStations(state.map)
		end
	else
		watchBonusGuests(wanted, state.map)
	end
end

listenToServing()

-- ---------------------------------------------------------------------------------------------------
-- The market's bonus days, each a rule broken the moment it happens:
--   tasks.keepCrowdAtMost(n)          fails when more than n guests wait for their orders at once
--   tasks.keepTillUnder(seconds)      fails when a guest waits longer at the till to pay (or leaves
--                                     from it unpaid)
--   tasks.carryAtMost(n)              fails when the cook holds more than n dishes
--   tasks.serveLineFirst(line)        fails when a dish goes to a guest of another line while a guest
--                                     of that line waits with nothing of its order
--   tasks.keepDishesFresh(seconds)    fails when a dish stays longer in the cook's hands
function tasks.keepCrowdAtMost(count)
	want("crowd")
	setLimit(count)
end

function tasks.keepTillUnder(seconds)
	want("till")
	setLimit(seconds)
end

function tasks.carryAtMost(count)
	want("tray")
	setLimit(count)
end

function tasks.serveLineFirst(queueName)
	want("lineFirst", 0, 0, queueName)
end

function tasks.keepDishesFresh(seconds)
	want("fresh")
	setLimit(seconds)
end

-- When a guest came to the till, in thousandths of the day's seconds (rounded up, so a wait is never
-- counted longer than it was): a mark a save keeps with the guest.
local tillName = "task_till"

local function atTillSince(customer)
	local mark = customer:getVariable(tillName)
	if mark == nil then
		mark = customer:createVariable(tillName, tarvos.Variable.Type.Int)
		mark.value = math.ceil(dayTime() * 1000)
	end
	return mark.value
end

local function cameToTill(customer)
	return customer:getVariable(tillName) ~= nil
end

-- The guests who ordered and wait for their orders (a group once, by its leader; the regular stays all
-- day and is not counted).
local function waitingForOrders(map)
	local State = kelda.game.Customer.State
	local waiting = 0
	for _, customer in ipairs(map.customers) do
		if ordering(customer) and not customer.permanent and customer:getCurrentState() == State.WaitingForServe then
			waiting = waiting + 1
		end
	end
	return waiting
end

local function watchTill(map)
	local State = kelda.game.Customer.State
	for _, customer in ipairs(map.customers) do
		if ordering(customer) and not customer.permanent and not seen(customer) then
			local state = customer:getCurrentState()
			if state == State.WaitingForCheckout then
				if dayTime() * 1000 - atTillSince(customer) > limit() * 1000 then
					markSeen(customer, true)
					tasks.fail()
				end
			elseif cameToTill(customer) then
				markSeen(customer, true)
				if state == State.Leaving and not customer:isCheckedOut() then
					tasks.fail()
				end
			end
		end
	end
end

-- The dishes in the cook's hands: how many, and the age of the oldest.
local function inHand(state)
	local count, oldest = 0, 0
	for _, item in ipairs(state.items or {}) do
		count = count + 1
		oldest = math.max(oldest, item.time or 0)
	end
	return count, oldest
end

local function standsIn(customer, name)
	return customer.queue ~= nil and customer.queue.data_name == name
end

-- Someone of the line waits with nothing of its order yet.
local function lineWaiting(map, name)
	return untouchedGuestWaiting(map, function(other)
		return standsIn(other, name)
	end)
end

local countingLineFirst = tasks.onItemServed

function tasks.onItemServed(customer, itemName)
	local wanted = currentTask()
	local state = kelda ~= nil and kelda.gameState or nil
	if wanted ~= nil and wanted.kind == "lineFirst" and customer ~= nil and state ~= nil and state.map ~= nil
	   and not inLine(orderingGuest(customer), wanted.item) and lineWaiting(state.map, wanted.item) then
		tasks.fail()
	end
	countingLineFirst(customer, itemName)
end

local marketKinds = {crowd = true, till = true, tray = true, lineFirst = true, fresh = true}
local watchingBonusDay = tasks.update

function tasks.update()
	local state = kelda ~= nil and kelda.gameState or nil
	local wanted = currentTask()
	if wanted == nil or not marketKinds[wanted.kind] then
		watchingBonusDay()
		return
	end
	if state == nil or state.map == nil or not dayOpen(state) or tasks.isFailed() then
		return
	end
	if wanted.kind == "crowd" then
		if waitingForOrders(state.map) > limit() then
			tasks.fail()
		end
	elseif wanted.kind == "till" then
		watchTill(state.map)
	elseif wanted.kind == "tray" or wanted.kind == "fresh" then
		local count, oldest = inHand(state)
		if (wanted.kind == "tray" and count > limit()) or (wanted.kind == "fresh" and oldest > limit()) then
			tasks.fail()
		end
	end
end

listenToServing()
