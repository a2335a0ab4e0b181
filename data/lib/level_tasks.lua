-- The kind of each level's task (as tasks.lua names the kinds), for the start panel's icon before the
-- level runs; "" for a task without a counted kind. Each level's init script starts the task of the
-- same kind: the content tests hold the two together.
tasks.levelKinds = {
	bertin_restaurant_1 = "served",
	bertin_restaurant_2 = "served",
	bertin_restaurant_3 = "burn",
	bertin_restaurant_4 = "combos",
	bertin_restaurant_5 = "tables",
	bertin_restaurant_6 = "keep",
	bertin_restaurant_7 = "served",
	bertin_restaurant_8 = "quick",
	bertin_restaurant_9 = "servedTo",
	bertin_restaurant_10 = "happy",
	bertin_restaurant_x1 = "",
	bertin_restaurant_x2 = "servedWithin",
	bertin_restaurant_x3 = "whole",
	bertin_restaurant_x4 = "streak",
	bertin_restaurant_x5 = "visitor",
	marisel_restaurant_1 = "served",
	marisel_restaurant_2 = "burn",
	marisel_restaurant_3 = "served",
	marisel_restaurant_4 = "combos",
	marisel_restaurant_5 = "tables",
	marisel_restaurant_6 = "quick",
	marisel_restaurant_7 = "served",
	marisel_restaurant_8 = "happy",
	marisel_restaurant_9 = "servedTo",
	marisel_restaurant_10 = "combos",
	marisel_restaurant_x1 = "calm",
	marisel_restaurant_x2 = "servedClean",
	marisel_restaurant_x3 = "tables",
	marisel_restaurant_x4 = "together",
	marisel_restaurant_x5 = "visitor",
	tomaso_restaurant_1 = "served",
	tomaso_restaurant_2 = "burn",
	tomaso_restaurant_3 = "served",
	tomaso_restaurant_4 = "quick",
	tomaso_restaurant_5 = "tables",
	tomaso_restaurant_6 = "served",
	tomaso_restaurant_7 = "visitor",
	tomaso_restaurant_8 = "combos",
	tomaso_restaurant_9 = "servedTo",
	tomaso_restaurant_10 = "tables",
	tomaso_restaurant_x1 = "keep",
	tomaso_restaurant_x2 = "served",
	tomaso_restaurant_x3 = "wait",
	tomaso_restaurant_x4 = "turn",
}

-- The kind of the level's task; "" for a level without one or not in the table.
function tasks.levelKind(levelId)
	return tasks.levelKinds[levelId] or ""
end
