-- The restaurant's set-up for a level: which of the kitchen's stations and tables are open, how much the
-- cook carries (the tray upgrade), the regular at the window, and the per-frame hook of the level's
-- task and lesson. A level's default script (run for the day and for the shop before it) opens its
-- stations; its init script seats the regular when the level has one.
kitchen = {}

-- The stations and tables a level may leave closed; the pot, the stove and the register are always open.
kitchen.optional = {"bread_box", "cheese_box", "tomato_box", "oven", "pastry_shelf", "coffee_machine", "table_small", "table_large"}
-- The same for the other restaurants, by map name (a map not listed closes the first restaurant's list).
kitchen.optionalByMap = {
	marisel_restaurant = {"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board", "lemonade_tap",
		"ice_cream_freezer", "berry_bowl", "table_round", "table_long"},
	tomaso_restaurant = {"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl",
		"espresso_machine", "gelato_cart", "table_terrace", "table_family"},
	farmer_market = {"bread_basket", "cheese_board", "corn_basket", "corn_grill", "berry_basket", "cream_jug", "orange_crate",
		"juice_press", "table_trestle", "table_picnic"},
}
kitchen.trayId = "tray_upgradable"
kitchen.regularId = "regular"

local function levelMap()
	local state = kelda ~= nil and kelda.gameState or nil
	return state ~= nil and state.map or nil
end

-- Each level of the tray carries one more dish than the level's own limit.
function kitchen.applyTray()
	local state = kelda ~= nil and kelda.gameState or nil
	local map = levelMap()
	if state == nil or map == nil or state.level == nil then
		return
	end
	local tray = map:getMapObject(kitchen.trayId)
	local extra = (tray ~= nil and tray.level > 0) and tray.level or 0
	state.inventory_limit = state.level.inventory_limit + extra
end

-- Once per frame: the level's task watches the day, and the lesson (when the level has one) goes on.
function kitchen.update()
	if tasks ~= nil then
		tasks.update()
	end
	if tutorial ~= nil then
		tutorial.update()
	end
end

-- Called by a level's default script with the ids of the optional stations and tables it uses.
function kitchen.open(ids)
	local map = levelMap()
	if map == nil then
		return false
	end
	local wanted = {}
	for _, id in ipairs(ids) do
		wanted[id] = true
	end
	for _, id in ipairs(kitchen.optionalByMap[map.name] or kitchen.optional) do
		local object = map:getMapObject(id)
		if object ~= nil then
			object.visible = wanted[id] == true
		end
	end
	kitchen.applyTray()
	local environment = getfenv(2)
	if environment._onSceneUpdateLogic == nil then
		environment._onSceneUpdateLogic = kitchen.update
	end
	return true
end

-- Called by a level's init script: the regular sits at the window from the start of the day (a resumed
-- day finds the regular there already).
function kitchen.seatRegular()
	local map = levelMap()
	if map == nil then
		return nil
	end
	local seated = map:getMapObject(kitchen.regularId)
	if seated ~= nil then
		return seated
	end
	local created = map:createPermanentCustomers({kitchen.regularId}, {"regular"}, map:getMapLayer("objects"),
		map:findCustomerSingleQueue("window"))
	return created ~= nil and created[1] or nil
end
