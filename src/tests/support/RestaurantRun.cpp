/*
 * Plays the restaurant game level after level through its own menus and keeps one LevelPlay for
 * each level that reaches its results. Level facts are gathered twice: from the data and the init
 * script's text, which need no running map, and then from the running map itself. The loop plays,
 * leaves the results, buys gifts, picks the next open level and enters it, through its shop where
 * one opens. Purchases wait in pendingSpent and pendingBought until a play record takes them over.
 * The order of levels is fixed once from the profile, while each pick rereads what is unlocked. A
 * step that returns false ends the loop.
 */
#include "support/RestaurantRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "Menu/Game/Finish.h"
#include "System/DataManager.h"
#include "dorvik/Random.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItemBase.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/RunningLevel.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace driver
{
	namespace
	{
		// Frame limits of a level's day plus its opening and closing, and of a screen: generous at any frame rate.
		constexpr int secondFrames = 60;
		// 1800 frames are half a minute at 60 frames a second, and a full minute at the 30 that
		// options() sets.
		constexpr int sceneFrames = 60 * 30;

		// Null both while the data manager does not exist and for an unknown name, so callers need
		// a single check.
		kelda::data::Level* findLevel(const std::string& name)
		{
			if (kelda::dataManager == nullptr)
			{
				return nullptr;
			}
			for (kelda::data::Level* level : kelda::dataManager->levels)
			{
				if (level->name == name.c_str())
				{
					return level;
				}
			}
			return nullptr;
		}

		// Keeps the order in which names first came. ingredientsOf and its growing list also rely
		// on the duplicate check to come to an end.
		void addOnce(std::vector<std::string>& names, const std::string& name)
		{
			if (std::find(names.begin(), names.end(), name) == names.end())
			{
				names.push_back(name);
			}
		}

		// A file that cannot be opened reads as empty text, so a missing script simply yields no
		// mechanics.
		std::string readFile(const std::string& path)
		{
			std::ifstream stream(path, std::ios::binary);
			std::stringstream text;
			text << stream.rdbuf();
			return text.str();
		}

		// Seconds a guest of the definition waits at the usual starting mood before giving up.
		float patience(const kelda::data::Customer* customer)
		{
			float total = 0.0f;
			// The last entry of waitTimes stays out of the sum: times of 10, 8, 6 and 4 make a
			// patience of 24.
			for (int i = 0; i < customer->waitTimes.size() - 1; ++i)
			{
				total += customer->waitTimes[i];
			}
			return total;
		}

		// Counts the guests and names the mechanics that the spawns alone reveal. A spawn with an
		// id is one permanent guest and adds neither party nor dishes. Without an id, two names
		// and an order of three entries add two guests, one party and three dishes.
		void addSpawnMechanics(const kelda::data::Level* level, LevelFacts& facts)
		{
			// The longest patience among all customers of the data, not just this level's, is the
			// yardstick for calling a guest impatient below.
			float mostPatient = 0.0f;
			for (const kelda::data::Customer* customer : kelda::dataManager->customers)
			{
				mostPatient = std::max(mostPatient, patience(customer));
			}
			// Stays null when no map has the level's map name or it is of another class. The queue
			// mechanics are then left out and the rest is still gathered.
			const kelda::game::Map* map = nullptr;
			for (tarvos::game::Map* each : kelda::dataManager->maps)
			{
				if (each->name == level->mapName)
				{
					map = dynamic_cast<kelda::game::Map*>(each);
				}
			}
			for (const kelda::data::Level::CustomerSpawn* spawn : level->customerSpawns)
			{
				if (spawn == nullptr)
				{
					continue;
				}
				if (!spawn->id.empty())
				{
					addOnce(facts.mechanics, "permanent guests");
					++facts.guests;
				}
				const darray<dstr> names = spawn->name.split(' ', -1, true);
				if (spawn->id.empty())
				{
					facts.guests += names.size();
					++facts.parties;
					facts.dishes += spawn->order.size();
				}
				// The queue's kind decides between table and line. A queue name the map knows in
				// neither form adds nothing.
				if (map != nullptr && map->findCustomerMultiQueue(spawn->queueName) != nullptr)
				{
					addOnce(facts.mechanics, names.size() > 1 ? "seated groups" : "tables");
				}
				else if (map != nullptr && map->findCustomerSingleQueue(spawn->queueName) != nullptr)
				{
					addOnce(facts.mechanics, "line");
				}
				for (const dstr& name : names)
				{
					const kelda::data::Customer* customer = kelda::dataManager->findCustomer(name);
					// With a longest patience of 40 seconds, a guest who waits less than 30 counts
					// as impatient and one who waits exactly 30 does not. Names without a customer
					// definition are passed over.
					if (customer != nullptr && patience(customer) < mostPatient * 0.75f)
					{
						addOnce(facts.mechanics, "impatient guests");
					}
				}
				int entries = 0;
				for (const dstr& entry : spawn->order)
				{
					++entries;
					// The empty entry has to be tested before the item lookup, or a free choice
					// would be taken for a category, which is any other entry without an item of
					// its name.
					if (entry.empty())
					{
						addOnce(facts.mechanics, "free orders");
					}
					else if (kelda::dataManager->findItem(entry) == nullptr)
					{
						addOnce(facts.mechanics, "category orders");
					}
				}
				if (entries > 1)
				{
					addOnce(facts.mechanics, "orders of several items");
				}
			}
		}

		// A number as the script writes it, or the number a name of the script is set to ("soups = 3").
		std::string scriptNumber(const std::string& text, const std::string& word)
		{
			if (word.empty() || std::isdigit((unsigned char)word[0]))
			{
				return word;
			}
			// Goes on past uses of the name that are not assignments, such as the call itself or a
			// comparison with "==". The first assignment of a plain number wins, and without one
			// the word comes back unchanged.
			for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
			{
				size_t equals = text.find_first_not_of(" \t", at + word.size());
				if (equals != std::string::npos && text[equals] == '=' && text.compare(equals, 2, "==") != 0)
				{
					const size_t digits = text.find_first_not_of(" \t", equals + 1);
					const size_t end = text.find_first_not_of("0123456789", digits);
					// Without a digit after the sign, end equals digits and the search goes on.
					// Digits that run to the end of the text leave end at npos, and substr then
					// stops at the text's end.
					if (digits != std::string::npos && end != digits)
					{
						return text.substr(digits, end - digits);
					}
				}
			}
			return word;
		}

		// What the level's init script asks of the tasks and tutorial scripts.
		void addScriptMechanics(const kelda::data::Level* level, LevelFacts& facts)
		{
			if (level->initScript.empty())
			{
				return;
			}
			const std::string text = readFile(std::string("data/") + level->filepath.c_str() + "/" + level->initScript.c_str());
			for (const std::string& mechanic : scriptMechanics(text))
			{
				addOnce(facts.mechanics, mechanic);
			}
		}
	} // namespace

	// Searches the script's text without running it, so a call counts even where the script might
	// not reach it. Of each kind of call only the first is read, up to its first closing bracket.
	// The call tasks.countServed("soups", 3, 200) becomes "task: serve soups x3".
	std::vector<std::string> scriptMechanics(const std::string& text)
	{
		std::vector<std::string> mechanics;
		// Each task call with its arguments as the script writes them: tasks.countServed("soups", 3, 200).
		struct TaskCall
		{
			const char* call;
			// What the table says; "%1" and "%2" stand for the first two arguments.
			const char* label;
		};
		// The opening bracket belongs to each search text: without it "tasks.countServed" would
		// also be found in "tasks.countServedTo" and the other longer names.
		const TaskCall calls[] = {{"tasks.countServed(", "serve %1 x%2"},   {"tasks.countServedTo(", "serve one guest x%2"},
		                          {"tasks.countQuick(", "quick serves x%1"}, {"tasks.countHappy(", "happy guests x%1"},
		                          {"tasks.countCombos(", "combos x%1"},      {"tasks.countTables(", "tables served x%1"},
		                          {"tasks.countServedAt(", "serve at the %1 x%2"}, {"tasks.keepEveryGuest(", "keep every guest"}, {"tasks.burnNothing(", "burn nothing"},
		                          {"tasks.countServedWithin(", "serve %1 x%2 in time"}, {"tasks.countServedClean(", "serve %1 x%2 unburnt"},
		                          {"tasks.countWholeOrders(", "whole orders x%1"}, {"tasks.countQuickStreak(", "quick serves in a row x%1"},
		                          {"tasks.keepCalm(", "keep every guest calm"}, {"tasks.countPaidTogether(", "%1 paying together x%2"},
		                          {"tasks.pleaseVisitor(", "please %1 x%2"}, {"tasks.keepWaitsUnder(", "nobody waits over %1 s"},
		                          {"tasks.serveInTurn(", "serve in turn"}, {"tasks.countEachDish(", "each dish of a list"},
		                          {"tasks.keepCrowdAtMost(", "at most %1 waiting"}, {"tasks.keepTillUnder(", "nobody waits at the till over %1 s"},
		                          {"tasks.carryAtMost(", "carry at most %1"}, {"tasks.serveLineFirst(", "the %1 first"},
		                          {"tasks.keepDishesFresh(", "no dish in hand over %1 s"}};
		for (const TaskCall& call : calls)
		{
			const size_t at = text.find(call.call);
			const size_t end = (at != std::string::npos ? text.find(')', at) : std::string::npos);
			if (end == std::string::npos)
			{
				continue;
			}
			std::vector<std::string> arguments;
			std::stringstream list(text.substr(at + std::strlen(call.call), end - at - std::strlen(call.call)));
			for (std::string argument; std::getline(list, argument, ',');)
			{
				// Drops the quotes and every space, so that a quoted name and a bare one read
				// alike before scriptNumber looks for an assignment.
				argument.erase(std::remove_if(argument.begin(), argument.end(), [](char c) { return c == ' ' || c == '"'; }),
				               argument.end());
				arguments.push_back(scriptNumber(text, argument));
			}
			std::string label = call.label;
			// Puts the first two arguments into the label's marks. A label may use one mark, both
			// or none; a mark without an argument becomes "?".
			for (size_t k = 0; k < 2; ++k)
			{
				const std::string mark = "%" + std::to_string(k + 1);
				const size_t place = label.find(mark);
				if (place != std::string::npos)
				{
					label.replace(place, mark.size(), k < arguments.size() ? arguments[k] : "?");
				}
			}
			addOnce(mechanics, "task: " + label);
		}
		// The task's name: tasks.begin(false, "find_mouse") (or an older script's level_task line).
		for (const char* naming : {"tasks.begin(", "level_task"})
		{
			const size_t task = text.find(naming);
			// Looks for the mouse only from the match to the end of its line, so a mouse elsewhere
			// in the script does not count. On a last line without a line break the length
			// overshoots and substr cuts it at the end of the text.
			if (task != std::string::npos && text.substr(task, text.find('\n', task) - task).find("mouse") != std::string::npos)
			{
				addOnce(mechanics, "task: find the mouse");
			}
		}
		if (text.find("tutorial.begin") != std::string::npos)
		{
			addOnce(mechanics, "tutorial");
		}
		return mechanics;
	}

	// Works from data alone, before any map runs; addRunningMechanics adds the rest later. For an
	// unknown level only the name is filled in and everything else keeps its default.
	LevelFacts levelFacts(const std::string& name)
	{
		LevelFacts facts;
		facts.name = name;
		const kelda::data::Level* level = findLevel(name);
		if (level == nullptr)
		{
			return facts;
		}
		if (System::DataManager* data = System::getDataManager())
		{
			// A level without an entry among the numbers gets 0, the same as when there is no data
			// manager.
			facts.number = data->levelNumbers.tryGet(name.c_str(), 0);
		}
		facts.bonus = isBonusDay(level);
		facts.length = level->timeLimit;
		for (int threshold : level->scores)
		{
			facts.thresholds.push_back(threshold);
		}
		for (int reward : level->scoreRewards)
		{
			facts.rewards.push_back(reward);
		}
		if (facts.bonus)
		{
			addOnce(facts.mechanics, "bonus rules");
		}
		addSpawnMechanics(level, facts);
		addScriptMechanics(level, facts);
		return facts;
	}

	namespace
	{
		// The items the level's guests can order: named ones, the final items of a named category, every
		// final item for a free choice.
		std::vector<std::string> orderable(const kelda::GameState* state)
		{
			std::vector<std::string> result;
			for (const kelda::data::Level::CustomerSpawn* spawn : state->level->customerSpawns)
			{
				for (const dstr& entry : (spawn != nullptr ? spawn->order : darray<dstr>()))
				{
					// A name is an item when there is one of that name, else a category.
					const bool named = (kelda::dataManager->findItem(entry) != nullptr);
					// Only the state's final items can be chosen, so an ordered item outside that
					// list is left out. A name that is both item and category is taken as the item
					// alone.
					for (const kelda::data::Item* item : state->finalItems)
					{
						if (entry.empty() || item->name == entry || (!named && item->categories.has(entry)))
						{
							addOnce(result, item->name.c_str());
						}
					}
				}
			}
			return result;
		}

		// The items on the way to those: recipe steps and the inputs of the processors that make them.
		std::vector<std::string> ingredientsOf(const std::vector<std::string>& wanted, const kelda::game::Map* map)
		{
			// The wanted items are the start of a work list that grows while it is walked: what is
			// added here is later searched for its own recipe and processors. The loop goes by
			// index because push_back may move the vector's storage. Since addOnce refuses known
			// names, recipes that lead back to each other still end.
			std::vector<std::string> result = wanted;
			for (size_t i = 0; i < result.size(); ++i)
			{
				const kelda::data::Item* item = kelda::dataManager->findItem(result[i].c_str());
				for (const dstr& step : (item != nullptr ? item->recipe : darray<dstr>()))
				{
					addOnce(result, step.c_str());
				}
				for (kelda::game::MapItemProcessor* processor : map->getMapItemProcessors())
				{
					for (kelda::data::MapItemProcessor::Definition* entry : processor->getDefinitions())
					{
						// A processor's definition is read backwards, from the processed item to
						// the one put in. Hidden processors are skipped, as the cook cannot use
						// them on this day.
						if (processor->isVisible() && entry->processedItemName == result[i].c_str())
						{
							addOnce(result, entry->name.c_str());
						}
					}
				}
			}
			return result;
		}

		bool listed(const std::vector<std::string>& names, const dstr& name)
		{
			return std::find(names.begin(), names.end(), name.c_str()) != names.end();
		}

		// A station counts only when it is visible and deals with an item on the list, so one that
		// stands on the map but has no part in the day's orders adds no mechanic.
		void addStationMechanics(const std::vector<std::string>& used, const kelda::game::Map* map, LevelFacts& facts)
		{
			for (kelda::game::MapItemGenerator* generator : map->getMapItemGenerators())
			{
				for (const dstr& name : generator->getUsedItemNames())
				{
					if (generator->isVisible() && listed(used, name))
					{
						addOnce(facts.mechanics, "generators");
					}
				}
			}
			for (kelda::game::MapItemProcessor* processor : map->getMapItemProcessors())
			{
				for (kelda::data::MapItemProcessor::Definition* entry : processor->getDefinitions())
				{
					if (processor->isVisible() && listed(used, entry->processedItemName))
					{
						addOnce(facts.mechanics, "processors");
					}
				}
			}
			for (kelda::game::MapItem* mapItem : map->getMapItems())
			{
				if (!mapItem->isVisible() || !listed(used, mapItem->getItemName()))
				{
					continue;
				}
				if (mapItem->getProcessTime() > 0.0f)
				{
					// Decided station by station, so one map can earn both labels: a pot that
					// burns its food and another that does not.
					addOnce(facts.mechanics, mapItem->getOverprocessTime() > 0.0f ? "cooking with burning" : "cooking");
				}
				if (mapItem->getMaxStockCount() > 0)
				{
					addOnce(facts.mechanics, "stock");
				}
			}
		}
	} // namespace

	// Needs the level up and running, because it reads visibility, final items and the tray's size
	// as they are at the time of the call. Without a map, a state, a level or data it leaves the
	// facts as they were.
	void addRunningMechanics(LevelFacts& facts)
	{
		kelda::game::Map* map = runningMap();
		kelda::GameState* state = kelda::currentGameState();
		if (map == nullptr || state == nullptr || state->level == nullptr || kelda::dataManager == nullptr)
		{
			return;
		}
		const std::vector<std::string> wanted = orderable(state);
		const std::vector<std::string> used = ingredientsOf(wanted, map);
		addStationMechanics(used, map, facts);
		// Looks at the orderable items alone: an ingredient with a recipe of its own does not make
		// the level one of combinations unless it leads to a dish that has one.
		for (const std::string& name : wanted)
		{
			const kelda::data::Item* item = kelda::dataManager->findItem(name.c_str());
			if (item != nullptr && item->recipe.size() > 0)
			{
				addOnce(facts.mechanics, "combinations");
			}
		}
		// One used member is enough for an item set to count; the groups then decide which of the
		// two labels it gets.
		for (kelda::data::ItemSet* itemSet : kelda::dataManager->itemSets)
		{
			bool member = false;
			for (const dstr& name : itemSet->getItemNames())
			{
				member = member || listed(used, name);
			}
			if (member)
			{
				addOnce(facts.mechanics, itemSet->groups.size() > 0 ? "item-set groups" : "interchangeables");
			}
		}
		// Three is taken as the ordinary tray and is not listed; any other size, smaller or
		// larger, is.
		if (state->inventoryLimit != 3)
		{
			addOnce(facts.mechanics, "tray of " + std::to_string(state->inventoryLimit));
		}
		for (tarvos::game::MapObject* object : map->getInteractables())
		{
			auto* interactable = dynamic_cast<tarvos::game::Interactable*>(object);
			// An object with an activation script is what counts as the mouse here, and only if it
			// is visible at this moment.
			if (interactable != nullptr && interactable->activationScript != "" && interactable->isVisible())
			{
				addOnce(facts.mechanics, "mouse");
			}
		}
	}

	// Depends on nothing but its three arguments, so a day can be played again by itself. Changing
	// the order or number of the mixed bytes would give every level other guests and break
	// comparison with earlier runs.
	unsigned int levelSeed(const std::string& level, unsigned int runSeed, int attempt)
	{
		// FNV-1a over the name, then the seed and the try: close names and seeds land far apart.
		uint32_t hash = 2166136261u;
		// The unsigned product wraps at 32 bits, which the hash relies on.
		const auto mix = [&](uint32_t byte) { hash = (hash ^ byte) * 16777619u; };
		for (const char c : level)
		{
			mix((unsigned char)c);
		}
		for (const uint32_t value : {runSeed, (uint32_t)attempt})
		{
			// Feeds the four bytes lowest first, whatever the machine's byte order: a value of 258
			// goes in as 2, 1, 0, 0.
			for (int shift = 0; shift < 32; shift += 8)
			{
				mix((value >> shift) & 0xFFu);
			}
		}
		return hash;
	}

	// Walks breadth first from the open levels along their unlocks. A level outside the region is
	// dropped together with the paths that lead on through it.
	std::vector<std::string> levelOrder(const std::vector<std::string>& open, std::vector<std::string>* unreachable,
	                                    const std::string& region)
	{
		// The underscore keeps apart regions whose names begin alike: "sea" takes "sea_1" but not
		// "seaside_1". An empty region takes every level.
		const auto inRegion = [&region](const std::string& name) { return region.empty() || name.rfind(region + "_", 0) == 0; };
		std::vector<std::string> order;
		std::vector<std::string> queue = open;
		// The queue grows during the walk. Skipping a level that is already in the order ends the
		// walk even when levels unlock each other in a circle.
		for (size_t i = 0; i < queue.size(); ++i)
		{
			const kelda::data::Level* level = findLevel(queue[i]);
			if (level == nullptr || !inRegion(queue[i]) || std::find(order.begin(), order.end(), queue[i]) != order.end())
			{
				continue;
			}
			order.push_back(queue[i]);
			for (const dstr& next : level->unlocks)
			{
				queue.push_back(next.c_str());
			}
		}
		// Names are appended to what the caller's list already holds, so the caller has to empty
		// it first, as _orderFromProfile does.
		if (unreachable != nullptr && kelda::dataManager != nullptr)
		{
			for (kelda::data::Level* level : kelda::dataManager->levels)
			{
				if (inRegion(level->name.c_str()) && std::find(order.begin(), order.end(), level->name.c_str()) == order.end())
				{
					unreachable->push_back(level->name.c_str());
				}
			}
		}
		return order;
	}

	Options RestaurantRun::options(unsigned int seed)
	{
		Options options;
		// Nobody looks at the pictures: a small window, and nothing rasterised.
		options.config.push_back({"Resolution", "320\t180"});
		options.drawing = false;
		// Nobody listens either, and the day's model plays the same at 30 steps a second: half the frames.
		options.config.push_back({"AudioEnabled", "0"});
		options.framesPerSecond = 30;
		// This seed is separate from the rules' seed, from which playLevel seeds dorvik's
		// generator anew for each day.
		options.seed = seed;
		return options;
	}

	RestaurantRun::RestaurantRun(GameDriver& game) : RestaurantRun(game, Rules()) {}

	RestaurantRun::RestaurantRun(GameDriver& game, const Rules& rules) : game(game), rules(rules) {}

	// Makes a new profile and ends inside a running level, which is where playLevel has to begin.
	// The order is read last, once that profile is there.
	bool RestaurantRun::start()
	{
		if (!this->game.start() || !this->game.waitForScene("Scene::ProfileNewFirst", 3000) ||
		    !this->game.click("menu/profile_new_first", "button_ok") || !this->game.waitForScene("Scene::Game", 3000))
		{
			return false;
		}
		this->_orderFromProfile();
		return true;
	}

	// Once per run is enough: levels that open later are already in the order, because levelOrder
	// follows the unlocks ahead of time.
	void RestaurantRun::_orderFromProfile()
	{
		std::vector<std::string> open;
		for (const dstr& name : ludra::profile->getArray("LevelsUnlocked"))
		{
			open.push_back(name.c_str());
		}
		this->unreachableLevels.clear();
		this->levels = levelOrder(open, &this->unreachableLevels, this->rules.region);
	}

	// Expects a running level, since the game state is used without a check. Returns false, and
	// records no play, when the level does not reach its results or they are not counted in time.
	bool RestaurantRun::playLevel()
	{
		kelda::GameState* state = kelda::currentGameState();
		LevelPlay play;
		play.facts = levelFacts(state->levelName.c_str());
		addRunningMechanics(play.facts);
		// Wins and losses alike raise the number: after two earlier plays of this level the
		// attempt is 3, which also gives the day a new seed.
		for (const LevelPlay& earlier : this->played)
		{
			play.attempt += (earlier.facts.name == play.facts.name ? 1 : 0);
		}
		// Both balances are taken before the first click, so the differences after the results are
		// this level's earnings alone. Diamonds are the number of entries in LevelsTaskCompleted.
		const int coinsBefore = ludra::Profile::getInt("Currency");
		const int diamondsBefore = ludra::profile->getArray("LevelsTaskCompleted").size();
		// The day's guests and the player's hands draw from a seed of this day alone, so a retry more or less
		// earlier in the run leaves later days as they were.
		const unsigned int seed = levelSeed(play.facts.name, this->rules.seed, play.attempt);
		dorvik::srand(seed);
		ModelPlayer cook(this->game, this->rules.pace, seed);
		// A day of 120 seconds gets 60 * 720 = 43200 frames, which is 24 minutes at 30 frames a
		// second.
		const bool ended = cook.playLevel(secondFrames * (play.facts.length + 600));
		// Copied before the check on the ending, so that a level that got stuck still leaves its
		// decisions to read.
		for (const std::string& line : cook.log())
		{
			this->decisions.push_back(play.facts.name + " " + line);
		}
		if (!ended)
		{
			return false;
		}
		// The results count up the score, then the task and the coins; a lost day shows its score at once
		// and counts nothing.
		auto* finish = dynamic_cast<Menu::Game::Finish*>(vantor::sceneManager->getScene()->getMenu("menu/game/finish"));
		if (state->levelFailed)
		{
			this->game.step(this->game.framesIn(1.0f));
		}
		else if (!this->game.waitUntil([&] { return finish->countingTime > Menu::Game::Finish::countDuration + 3.0f; },
		                               "the counted results", secondFrames * 30))
		{
			return false;
		}
		const kelda::data::Level* level = state->level;
		play.score = state->score;
		play.failed = state->levelFailed;
		// A lost day has no stars, however high its score was.
		play.stars = (play.failed || level == nullptr ? 0 : level->getStarCount(state->score));
		tarvos::Variable* task = state->getVariable("task_completed");
		bool done = false;
		// Done takes all three: the variable exists, it can be read as a bool, and it holds true.
		// A level without the variable counts as not done.
		play.taskDone = (task != nullptr && task->getBool(done, true) && done);
		if (tarvos::Variable* count = state->getVariable("task_count"))
		{
			traceBot("task count " + std::to_string(count->valueInt) + ", done " + std::to_string((int)play.taskDone));
		}
		play.coins = ludra::Profile::getInt("Currency") - coinsBefore;
		play.diamonds = ludra::profile->getArray("LevelsTaskCompleted").size() - diamondsBefore;
		this->coinsEarned += play.coins;
		play.coinsTotal = this->coinsEarned;
		// Sums every offer seen in the run so far, not just the last shop's, so the figure never
		// falls from one play to the next unless a price is negative.
		for (const auto& offer : this->offered)
		{
			play.upgradePrices += offer.second;
		}
		// The purchases made on the way into this level move into its record. They are cleared at
		// once, or the next play would count them again.
		play.spent = this->pendingSpent;
		play.bought = this->pendingBought;
		this->pendingSpent = 0;
		this->pendingBought.clear();
		play.clicks = cook.counts().clicks;
		play.refused = cook.counts().refused;
		play.seconds = (float)state->time;
		play.quietTail = cook.quietTail();
		this->played.push_back(play);
		return true;
	}

	bool RestaurantRun::leaveResults()
	{
		return this->game.click("menu/game/finish", "button_ok", sceneFrames) && this->game.waitForScene("Scene::Levels", sceneFrames);
	}

	bool RestaurantRun::_bringIntoView(const std::string& dataset, const std::string& object)
	{
		const float width = vessaui::getViewport().w;
		auto centreX = [&]()
		{
			vessaui::Object* found = this->game.findObject(dataset, object);
			if (found == nullptr)
			{
				// An object that is not found counts as centred and so as in view. _openShop then
				// waits for the button itself, which settles whether it is there.
				return width * 0.5f;
			}
			float x = 0.0f;
			const darray<mvec2> corners = found->getDerivedCorners();
			for (const mvec2& corner : corners)
			{
				x += corner.x / (float)corners.size();
			}
			return x;
		};
		// In a view 1000 wide, centres from 120 to 880 are accepted at once. One that rests at 60
		// in two passes running is accepted too, as the map's end.
		const float margin = 120.0f;
		// A negative start cannot pass for a resting place in the first pass, because that test
		// also asks for x above 0.
		float before = -1.0f;
		for (int tries = 0; tries < 600; ++tries)
		{
			const float x = centreX();
			// In the margin but at the map's end, where scrolling moves it no more, is as far as it comes.
			if ((x >= margin && x <= width - margin) || (x == before && x > 0.0f && x < width))
			{
				return true;
			}
			before = x;
			// Held arrow keys scroll the level map.
			const vessa::Key key = (x < margin ? vessa::Key::ArrowLeft : vessa::Key::ArrowRight);
			// The key is held for ten frames and then released, with one more frame to take the
			// release in, so each pass starts with no key down.
			this->game.queueKey(vessa::Window::KeyInputEvent::Type::Down, key, 0);
			this->game.step(10);
			this->game.queueKey(vessa::Window::KeyInputEvent::Type::Up, key, 0);
			this->game.step(1);
		}
		ADD_FAILURE() << dataset << ":" << object << " did not scroll into view";
		return false;
	}

	bool RestaurantRun::_openShop(const std::string& name)
	{
		const std::string button = "button_" + name;
		// The map hides a button on a page the window does not show (a region's exam opens the map on the
		// next region's page): the map shown, scroll to the button, then it shows.
		if (!this->game.waitForObject("menu/levels", "button_achievements", sceneFrames) || !this->_bringIntoView("menu/levels", button) ||
		    !this->game.waitForObject("menu/levels", button, sceneFrames) || !this->game.click("menu/levels", button, sceneFrames) ||
		    !this->game.click("menu/play_level", "button_play", sceneFrames))
		{
			return false;
		}
		// Play may lead to the shop or straight into the level. Both count as success here, and
		// the caller has to ask which scene it got.
		return this->game.waitUntil(
		    [&]()
		    {
			    const std::string scene = this->game.sceneName();
			    return (scene == "Scene::Shop" || scene == "Scene::Game");
		    },
		    "the shop or the level", sceneFrames);
	}

	// Starts on the level map and ends in the running level. The shop is visited only if the game
	// opens it on the way.
	bool RestaurantRun::enterLevel(const std::string& name)
	{
		if (!this->_openShop(name))
		{
			return false;
		}
		if (this->game.sceneName() == "Scene::Shop" &&
		    (!this->_shop() || !this->game.click("menu/game/shop", "bottom_button_play", sceneFrames)))
		{
			return false;
		}
		if (!this->game.waitForScene("Scene::Game", sceneFrames))
		{
			return false;
		}
		// The scene alone does not tell which level runs, so the name is compared too.
		return (kelda::currentGameState()->levelName == name.c_str());
	}

	// Shops without playing afterwards. Unlike enterLevel it needs the shop to open, and fails
	// where play leads straight into a level.
	bool RestaurantRun::shopAndReturn(const std::string& name)
	{
		if (!this->_openShop(name) || !this->game.waitForScene("Scene::Shop", sceneFrames) || !this->_shop())
		{
			return false;
		}
		if (!this->played.empty())
		{
			// No play follows to take the pending purchases, so they are added to the last record
			// instead. With no play recorded they stay pending.
			this->played.back().spent += this->pendingSpent;
			this->played.back().bought.insert(this->played.back().bought.end(), this->pendingBought.begin(), this->pendingBought.end());
			this->pendingSpent = 0;
			this->pendingBought.clear();
		}
		return this->game.click("menu/game/shop", "bottom_button_back", sceneFrames) &&
		       this->game.waitForScene("Scene::Levels", sceneFrames);
	}

	void RestaurantRun::_noteOffers()
	{
		kelda::game::Map* map = runningMap();
		if (map == nullptr)
		{
			return;
		}
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			const std::string id = upgradable->id.c_str();
			// An upgradable is noted once in the whole run, at the first shop where it is visible,
			// so later visits do not add its prices again.
			if (!upgradable->isVisible() ||
			    std::any_of(this->offered.begin(), this->offered.end(), [&](const auto& offer) { return offer.first == id; }))
			{
				continue;
			}
			int total = 0;
			// Level 0 is left out of the sum: prices of 100 and 250 for levels 1 and 2 make an
			// offer of 350.
			for (int level = 1; level < upgradable->levels.size(); ++level)
			{
				total += upgradable->getLevelPrice(level);
			}
			this->offered.emplace_back(id, total);
		}
	}

	bool RestaurantRun::_takeProducts()
	{
		// Each new product of the menu is offered in a dialog of its own, one after the other.
		const std::string dialog = "menu/dialog/use_new_product";
		const std::string answer = (this->rules.takeNewProducts ? "button_dialog_1" : "button_dialog_0");
		// Each round gives a dialog up to a second to appear, and a second without one means there
		// are no more. The bound of twenty keeps a dialog that returns without end from holding up
		// the run.
		for (int offers = 0; offers < 20; ++offers)
		{
			bool shown = false;
			for (int frame = 0; frame < this->game.framesIn(1.0f) && !shown; ++frame)
			{
				vessaui::Object* button = this->game.findObject(dialog, answer);
				shown = (button != nullptr && button->isDerivedVisible());
				if (!shown)
				{
					this->game.step(1);
				}
			}
			if (!shown)
			{
				return true;
			}
			if (!this->game.click(dialog, answer, sceneFrames))
			{
				return false;
			}
			this->game.step(30);
		}
		return true;
	}

	// Buys the cheapest next level again and again until none can be paid for. Each pass either
	// lowers the coins or adds to refused, so the loop ends.
	bool RestaurantRun::_buyUpgrades()
	{
		kelda::TempState* temp = kelda::currentTempState();
		if (!this->game.click("menu/game/shop", "bottom_button_upgradables", sceneFrames) ||
		    !this->game.waitUntil([&] { return temp->upgradablesOnlySelectable; }, "the shop's upgrades", sceneFrames))
		{
			return false;
		}
		// Holds for this visit only: an upgradable whose purchase failed is not tried again here,
		// but the next shop tries it afresh.
		std::set<std::string> refused;
		while (true)
		{
			kelda::game::Map* map = runningMap();
			const int coins = ludra::Profile::getInt("Currency");
			kelda::game::Upgradable* cheapest = nullptr;
			for (kelda::game::Upgradable* upgradable : map->getUpgradables())
			{
				// With three entries in levels, an upgradable at level 2 has nothing more to sell;
				// asking for the price beyond it is avoided by testing this first.
				const bool more = upgradable->level + 1 < upgradable->levels.size();
				if (!upgradable->isVisible() || !more || refused.count(upgradable->id.c_str()) > 0 ||
				    upgradable->getLevelPrice(upgradable->level + 1) > coins)
				{
					continue;
				}
				if (cheapest == nullptr || upgradable->getLevelPrice(upgradable->level + 1) < cheapest->getLevelPrice(cheapest->level + 1))
				{
					cheapest = upgradable;
				}
			}
			if (cheapest == nullptr)
			{
				return true;
			}
			// Price and level are read before the clicks, so the record does not depend on what
			// the purchase does to the object.
			const int price = cheapest->getLevelPrice(cheapest->level + 1);
			const int level = cheapest->level + 1;
			if (!clickMapObjectOnTop(this->game, cheapest) ||
			    !this->game.click("menu/dialog/buy_upgradable", "button_dialog_0", sceneFrames) ||
			    !this->game.waitUntil([&] { return ludra::Profile::getInt("Currency") < coins; }, "the price paid", secondFrames * 5))
			{
				refused.insert(cheapest->id.c_str());
				continue;
			}
			this->pendingSpent += price;
			this->pendingBought.push_back(std::string(cheapest->id.c_str()) + " " + std::to_string(level));
			this->game.step(10);
		}
	}

	bool RestaurantRun::_shop()
	{
		if (!this->game.waitForScene("Scene::Shop", sceneFrames))
		{
			return false;
		}
		// Noted even when the rules forbid buying, so that the records still show what the shops
		// asked.
		this->_noteOffers();
		return this->_takeProducts() && (!this->rules.buyUpgrades || this->_buyUpgrades());
	}

	// Starts and ends on the level map. Having nothing to buy is a success and leaves the map
	// untouched.
	bool RestaurantRun::buyGifts()
	{
		System::DataManager* data = System::getDataManager();
		if (!this->rules.buyGifts || data == nullptr)
		{
			return true;
		}
		auto lockedAffordable = [&]()
		{
			const darray<dstr> unlocked = ludra::profile->getArray("UnlockedGifts");
			int spent = 0;
			for (const dstr& gift : unlocked)
			{
				spent += data->giftPrices.tryGet(gift, 0);
			}
			// No purse is stored for diamonds: they are the completed tasks less the prices of the
			// gifts already unlocked. Five tasks and an unlocked gift of 2 leave 3, enough for a
			// gift of 3 but not for one of 4.
			const int diamonds = ludra::profile->getArray("LevelsTaskCompleted").size() - spent;
			std::string cheapest;
			for (const auto& [gift, price] : data->giftPrices)
			{
				if (!unlocked.has(gift) && price <= diamonds && (cheapest.empty() || price < data->giftPrices.tryGet(cheapest.c_str(), 0)))
				{
					cheapest = gift.c_str();
				}
			}
			return cheapest;
		};
		if (lockedAffordable().empty())
		{
			return true;
		}
		if (!this->game.click("menu/levels", "button_gifts", sceneFrames) || !this->game.waitForScene("Scene::Gifts", sceneFrames))
		{
			return false;
		}
		// The choice is made anew from the profile after each purchase. A gift that fails to
		// unlock ends the run, since the same gift would otherwise be chosen forever.
		for (std::string gift = lockedAffordable(); !gift.empty(); gift = lockedAffordable())
		{
			const int before = ludra::profile->getArray("UnlockedGifts").size();
			if (!this->game.click("menu/gifts", "button_" + gift + "_locked", sceneFrames) ||
			    !this->game.click("menu/gifts", "button_unlock", sceneFrames) ||
			    !this->game.waitUntil([&] { return ludra::profile->getArray("UnlockedGifts").size() > before; }, "the gift " + gift,
			                          secondFrames * 5))
			{
				return false;
			}
		}
		return this->game.click("menu/gifts", "button_back", sceneFrames) && this->game.waitForScene("Scene::Levels", sceneFrames);
	}

	// Takes the first level in the order that is unlocked, not yet won and has tries left. With
	// three attempts, a level lost twice comes up again before any later one, and after a third
	// loss it is passed over. Stars play no part, and an empty name means nothing is left.
	std::string RestaurantRun::_nextLevel() const
	{
		const darray<dstr> unlocked = ludra::profile->getArray("LevelsUnlocked");
		for (const std::string& name : this->levels)
		{
			int tries = 0;
			bool solved = false;
			for (const LevelPlay& play : this->played)
			{
				if (play.facts.name == name)
				{
					++tries;
					solved = solved || !play.failed;
				}
			}
			if (unlocked.has(name.c_str()) && !solved && tries < this->rules.attempts)
			{
				return name;
			}
		}
		return "";
	}

	bool RestaurantRun::playAll()
	{
		return this->start() && this->_playOn();
	}

	// Carries on with the profile as it stands, where playAll makes a new one, and therefore has
	// to enter a level first.
	bool RestaurantRun::playFromLevelMap()
	{
		if (!this->game.waitForScene("Scene::Levels", sceneFrames))
		{
			return false;
		}
		this->_orderFromProfile();
		const std::string first = this->_nextLevel();
		if (first.empty())
		{
			ADD_FAILURE() << "the profile has no level of " << this->rules.region << " open";
			return false;
		}
		return this->enterLevel(first) && this->_playOn();
	}

	// Must be called with a level already running, because each round begins by playing.
	bool RestaurantRun::_playOn()
	{
		while (true)
		{
			if (!this->playLevel() || !this->leaveResults() || !this->buyGifts())
			{
				return false;
			}
			const std::string next = this->_nextLevel();
			// A limit of 0 or less means no limit. Every play counts towards it, retries included,
			// and a run that ends by it skips the closing visit to the shop.
			const bool enough = (this->rules.levelLimit > 0 && (int)this->played.size() >= this->rules.levelLimit);
			if (next.empty() || enough)
			{
				// What the last level paid goes to the shop too.
				return (enough || !this->rules.buyUpgrades || this->shopAndReturn(this->played.back().facts.name));
			}
			if (!this->enterLevel(next))
			{
				return false;
			}
		}
	}
} // namespace driver
