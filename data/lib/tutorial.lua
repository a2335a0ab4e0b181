-- A level's teaching steps, run through the framework's tutorial filter: while a step is open only its
-- map object (or its button) takes a click, its speech bubble says what to click, and the accepted click
-- opens the next step. Everything else waits: a click anywhere else does nothing.
--
-- A level's init script hands its steps to tutorial.begin, in order. Each step is a table:
--   text      text key of the step's speech bubble
--   click     the map object whose click ends the step: an id ("pot", "checkout") or a finder function
--             that returns the object or nil (tutorial.guestIn("WaitingForServe")); the step opens once
--             the object is found
--   button    {dataset, object} of a button whose click ends the step instead ({"menu/game/gui",
--             "bottom_button_pause"})
--   duration  seconds the bubble of a step without click or button stays; then the next step opens
--   at        what the bubble points at: an id or a finder (default the click target; none: the middle)
--   when      a function: the step opens only once it returns true
--   offset    pixels added to the bubble's height above its object (negative: higher)
-- The list may also hold closing = {text = ..., at = ..., duration = ...}: a bubble shown once the last
-- step is done, when every click works again. A profile that has solved the level is not taught again.
--
-- The step in progress lives in the game state (tutorial_active, tutorial_step_index), so a saved day
-- goes on at its step. The module takes the map's _onSceneUpdateLogic; a level with a hook of its own
-- calls tutorial.update from it.
tutorial = {}

-- A step's bubble stays until its step is done.
local untilDone = 86400
local run = nil

local function state()
	return kelda ~= nil and kelda.gameState or nil
end

local function map()
	local current = state()
	return current ~= nil and current.map or nil
end

-- An id, a finder or nil: the map object, or nil.
local function find(what)
	if what == nil then
		return nil
	end
	if type(what) == "function" then
		return what()
	end
	local current = map()
	return current ~= nil and current:getMapObject(what) or nil
end

local function solved(levelName)
	local profile = ludra ~= nil and ludra.profile or nil
	if profile == nil then
		return false
	end
	for _, name in ipairs(profile:getArray("LevelsSolved")) do
		if name == levelName then
			return true
		end
	end
	return false
end

-- A finder: the first guest of the map in the named state (kelda.game.Customer.State), e.g. the guest
-- who waits for the order ("WaitingForServe") or to pay ("WaitingForCheckout").
function tutorial.guestIn(stateName)
	return function()
		local current = map()
		local wanted = kelda.game.Customer.State[stateName]
		if current == nil or wanted == nil then
			return nil
		end
		for _, customer in ipairs(current.customers) do
			if customer:getCurrentState() == wanted then
				return customer
			end
		end
		return nil
	end
end

-- A speech bubble at a map object (an id, a finder, or nil for the middle of the screen) that closes by
-- itself after duration seconds, or on a click when the duration is 0.
function tutorial.say(text, at, duration, offset)
	local current = state()
	if current ~= nil then
		current:showMessage(find(at), text, duration or 0, offset or 0)
	end
end

-- The same, only when the day starts: a resumed day does not say it again.
function tutorial.greet(text, at, duration, offset)
	local current = state()
	if current ~= nil and current.time == 0 then
		tutorial.say(text, at, duration, offset)
	end
end

local function openStep(index, step, target)
	local current = state()
	local temp = kelda.tempState
	temp:clearSelectData()
	if target ~= nil then
		temp.select_object_data = {target.id}
	end
	if step.button ~= nil then
		temp.select_gui_data = {step.button[1], step.button[2]}
	end
	-- The accepted click hands this index to the game state.
	temp.tutorial_step_index = index
	current:clearMessageData()
	local at = (step.at ~= nil and find(step.at) or target)
	local waits = (step.click ~= nil or step.button ~= nil)
	current:showMessage(at, step.text, waits and untilDone or (step.duration or 0), step.offset or 0)
	run.open = index
	run.openedAt = current.time
end

local function stepDone(index, step)
	local current = state()
	if step.click ~= nil or step.button ~= nil then
		return current.tutorial_step_index >= index
	end
	if current.time >= run.openedAt + (step.duration or 0) then
		current.tutorial_step_index = index
		return true
	end
	return false
end

local function finish()
	local current = state()
	current.tutorial_active = false
	current.tutorial_step_index = #run.steps
	kelda.tempState:clearSelectData()
	current:clearMessageData()
	local closing = run.steps.closing
	run = nil
	if closing ~= nil then
		tutorial.say(closing.text, closing.at, closing.duration, closing.offset)
	end
end

-- Once per frame: starts the lesson once the day runs, closes the open step when its click came, opens
-- the next when it is due.
function tutorial.update()
	local current = state()
	if run == nil or current == nil or current.level_name ~= run.level then
		return
	end
	if not run.started then
		-- A start script's own bubbles wait for clicks the lesson would refuse: it starts after them.
		if not current:isLevelStarted() then
			return
		end
		run.started = true
		current.tutorial_active = true
		current.tutorial_step_index = 0
		kelda.tempState:clearSelectData()
	end
	if not current.tutorial_active then
		return
	end
	if run.open ~= nil then
		if not stepDone(run.open, run.steps[run.open]) then
			return
		end
		run.open = nil
	end
	local index = current.tutorial_step_index + 1
	if index > #run.steps then
		finish()
		return
	end
	local step = run.steps[index]
	if step.when ~= nil and not step.when() then
		return
	end
	local target = find(step.click)
	if step.click ~= nil and target == nil then
		return
	end
	openStep(index, step, target)
end

-- Called by a level's init script with its steps (above); the lesson starts once the day runs. False
-- when the level teaches nothing now: no running level, a profile that solved it, or a resumed day whose
-- lesson was over.
function tutorial.begin(steps)
	run = nil
	local current = state()
	if current == nil then
		return false
	end
	local environment = getfenv(2)
	if environment._onSceneUpdateLogic == nil then
		environment._onSceneUpdateLogic = tutorial.update
	end
	if solved(current.level_name) or (not current.tutorial_active and current.tutorial_step_index >= #steps) then
		current.tutorial_active = false
		return false
	end
	-- A resumed day goes on at its step.
	kelda.tempState:clearSelectData()
	run = {level = current.level_name, steps = steps, started = current.tutorial_active}
	return true
end

-- A story beat after the day: words said once, when the level is won for the first time. The level's init
-- script names them (tutorial.afterFirstWin); its finish script says them (tutorial.closingWords), and the
-- results wait until the player has read them. What is said lives in the game state, so a saved day
-- keeps it; a profile that has solved the level before gets none.
local closingName = "closing_words"

function tutorial.afterFirstWin(text, at, offset)
	local current = state()
	if current == nil or solved(current.level_name) then
		return false
	end
	local words = current:getVariable(closingName)
	if words == nil then
		words = current:createVariable(closingName, tarvos.Variable.Type.StringArray)
	end
	words.value = {text, at or "", tostring(offset or 0)}
	return true
end

-- An action of the level's finish script.
function tutorial.closingWords()
	local current = state()
	local words = current ~= nil and current:getVariable(closingName) or nil
	if words == nil or #words.value < 3 then
		return
	end
	local text, at, offset = words.value[1], words.value[2], tonumber(words.value[3]) or 0
	kelda.actions.showMessage(at ~= "" and find(at) or nil, text, offset)
end
