#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bindra/State.h"
#include "dorvik/Stream.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "strova/strova.h"
#include "support/DataFiles.h"
#include "support/GameFixture.h"
#include "tarvos/GameState.h"
#include "tarvos/Variable.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/tarvos.h"
#include "vantor/GameState.h"

// The starter restaurant's definitions, map and levels read by the game's data manager from the staged
// run folder, a binary copy of them read back, and the script library's task table in a real Lua state.
namespace olvena::test
{
	namespace
	{
		namespace fs = std::filesystem;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		const char* const levelNames[] = {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"};

		// The staged data the level reads, copied into the scratch folder (the working folder).
		void copyStaged(const char* relative)
		{
			const fs::path target = fs::path("data") / relative;
			fs::create_directories(target);
			fs::copy(fs::path(OLVENA_RUN_DIR) / "data" / relative, target, fs::copy_options::recursive);
		}

		dstr binary(strova::Serializable* object)
		{
			return ludra::test::binaryObjectFile(object);
		}

		void writeFile(const fs::path& path, const dstr& bytes)
		{
			fs::create_directories(path.parent_path());
			std::ofstream stream(path, std::ios::binary);
			stream.write(bytes.c_str(), (std::streamsize)bytes.size());
		}

		template <class T> darray<dstr> namesOf(const darray<T*>& definitions)
		{
			darray<dstr> result;
			for (const T* definition : definitions)
			{
				result.add(definition->name);
			}
			return result;
		}

		// Every definition table of both managers, by folder name.
		darray<std::pair<dstr, darray<strova::Serializable*>>> tables(System::DataManager* manager)
		{
			auto as = [](const auto& definitions)
			{
				darray<strova::Serializable*> result;
				for (auto* definition : definitions)
				{
					result.add(definition);
				}
				return result;
			};
			return {{"frame_animations", as(manager->frameAnimations)},
			        {"particle_animations", as(manager->particleAnimations)},
			        {"map_objects", as(manager->mapObjects)},
			        {"interactables", as(manager->interactables)},
			        {"items", as(manager->items)},
			        {"item_sets", as(manager->itemSets)},
			        {"map_items", as(manager->mapItems)},
			        {"map_item_generators", as(manager->mapItemGenerators)},
			        {"map_item_processors", as(manager->mapItemProcessors)},
			        {"customers", as(manager->customers)},
			        {"checkouts", as(manager->checkouts)},
			        {"upgradables", as(manager->upgradables)}};
		}

		class LevelDataTest : public GameTest
		{
		protected:
			void SetUp() override
			{
				GameTest::SetUp();
				copyStaged("database");
				copyStaged("maps");
			}

			// Captured lines other than the loader's "Loading:" lines: warnings and errors of the load.
			std::string complaints()
			{
				std::string result;
				for (const bindra::test::LogLine& line : this->logLines())
				{
					if (!line.message.startsWith("Loading: "))
					{
						result += (line.tag + ": " + line.message + "\n").c_str();
					}
				}
				return result;
			}
		};
	} // namespace

	TEST_F(LevelDataTest, EveryDefinitionTheMapAndTheThreeLevelsLoadWithoutAComplaint)
	{
		ASSERT_TRUE(this->loadData());
		EXPECT_EQ(this->complaints(), "");
		System::DataManager* data = this->manager.get();
		EXPECT_THAT(namesOf(data->items), ElementsAre("soup", "bread", "cheese", "sandwich", "tomato", "tomato_soup", "tomato_soup_burnt"));
		EXPECT_THAT(namesOf(data->levels), ElementsAre("bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"));
		ASSERT_EQ(data->customers.size(), 1);
		EXPECT_EQ(data->customers[0]->waitTimes.size(), 5);
		ASSERT_EQ(data->upgradables.size(), 1);
		EXPECT_EQ(data->upgradables[0]->levels.size(), 3);
		// The soups in two groups, the sandwich makings as interchangeables.
		ASSERT_EQ(data->itemSets.size(), 2);
		EXPECT_EQ(data->itemSets[0]->groups.size(), 2);
		EXPECT_EQ(data->itemSets[0]->interchangeables.size(), 0);
		EXPECT_EQ(data->findItemSetByItemName("tomato_soup"), data->itemSets[0]);
		EXPECT_EQ(data->itemSets[1]->groups.size(), 0);
		EXPECT_EQ(data->itemSets[1]->interchangeables.size(), 2);
		EXPECT_EQ(data->findItemSetByItemName("bread"), data->itemSets[1]);
		EXPECT_THAT(data->findItem("sandwich")->recipe, ElementsAre("bread", "cheese"));
		ASSERT_NE(data->findMapItemProcessor("stove"), nullptr);
		EXPECT_EQ(data->findMapItemProcessor("stove")->definitions.size(), 1);
		ASSERT_NE(data->findCheckout("register"), nullptr);
		ASSERT_NE(data->findInteractable("mouse"), nullptr);
		ASSERT_NE(data->findMapObject("cook"), nullptr);
		EXPECT_TRUE(data->findMapObject("cook")->useShadow);

		struct LevelCase
		{
			const char* name;
			int timeLimit;
			darray<int> scores;
			int spawns;
			darray<dstr> unlocks;
		};
		const LevelCase levels[] = {
		    {"bertin_restaurant_1", 60, {100, 200, 300}, 3, {"bertin_restaurant_2", "bertin_restaurant_x1"}},
		    {"bertin_restaurant_2", 90, {150, 300, 450}, 5, {}},
		    {"bertin_restaurant_x1", 60, {120}, 3, {}},
		};
		for (const LevelCase& each : levels)
		{
			SCOPED_TRACE(each.name);
			kelda::data::Level* level = data->findLevel(each.name);
			ASSERT_NE(level, nullptr);
			EXPECT_EQ(level->mapName, "bertin_restaurant");
			EXPECT_EQ(level->timeLimit, each.timeLimit);
			EXPECT_EQ(level->inventoryLimit, 3);
			EXPECT_EQ(level->scores, each.scores);
			EXPECT_EQ(level->scoreRewards.size(), level->scores.size());
			EXPECT_EQ(level->customerSpawns.size(), each.spawns);
			EXPECT_EQ(level->unlocks, each.unlocks);
			// No start script: the level starts at once.
			EXPECT_EQ(level->startScript, "");
			EXPECT_TRUE(fs::is_regular_file(fs::path("data") / level->filepath.c_str() / level->initScript.c_str()));
			for (const kelda::data::Level::CustomerSpawn* spawn : level->customerSpawns)
			{
				EXPECT_NE(data->findCustomer(spawn->name), nullptr);
				for (const dstr& order : spawn->order)
				{
					EXPECT_NE(data->findItem(order), nullptr) << order.c_str();
				}
			}
		}
	}

	TEST_F(LevelDataTest, EverySoundTheDefinitionsNameIsASoundOfThePack)
	{
		ASSERT_TRUE(this->loadData());
		darray<dstr> sounds;
		darray<tarvos::data::Interactable*> interactables;
		for (tarvos::data::Interactable* definition : this->manager->interactables)
		{
			interactables.add(definition);
		}
		for (kelda::data::Checkout* definition : this->manager->checkouts)
		{
			interactables.add(definition);
		}
		for (kelda::data::Upgradable* definition : this->manager->upgradables)
		{
			interactables.add(definition);
		}
		darray<kelda::data::MapItemBase*> stations;
		for (kelda::data::MapItem* definition : this->manager->mapItems)
		{
			stations.add(definition);
			sounds.add(definition->startProcessSoundName);
		}
		for (kelda::data::MapItemProcessor* definition : this->manager->mapItemProcessors)
		{
			stations.add(definition);
		}
		for (kelda::data::MapItemBase* station : stations)
		{
			interactables.add(station);
			sounds.add(station->executeSoundName);
			sounds.add(station->processedSoundName);
			sounds.add(station->overprocessedSoundName);
		}
		for (tarvos::data::Interactable* definition : interactables)
		{
			sounds.add(definition->activationSoundName);
		}
		int named = 0;
		for (const dstr& sound : sounds)
		{
			if (sound != "")
			{
				++named;
				EXPECT_TRUE(fs::is_regular_file(fs::path(OLVENA_RUN_DIR) / "data/audio/sound" / (sound + ".ogg").c_str())) << sound.c_str();
			}
		}
		EXPECT_GE(named, 5);
	}

	TEST_F(LevelDataTest, TheMapsObjectsStandOnItsGraphAndNameDefinitionsThatExist)
	{
		ASSERT_TRUE(this->loadData());
		auto* map = dynamic_cast<kelda::game::Map*>(this->manager->findMap("bertin_restaurant"));
		ASSERT_NE(map, nullptr);
		ASSERT_NE(map->player, nullptr);
		EXPECT_EQ(map->player->dataName, "cook");
		EXPECT_EQ(map->workFrameAnimationName, "cook_work");
		for (const dstr& animation : {map->workFrameAnimationName, map->failFrameAnimationName, map->inventoryFullFrameAnimationName})
		{
			EXPECT_NE(this->manager->findFrameAnimation(animation), nullptr) << animation.c_str();
		}
		ASSERT_EQ(map->mapLayers.size(), 2);
		ASSERT_EQ(map->mapMarkers.size(), 2);
		for (const tarvos::game::MapMarker* marker : map->mapMarkers)
		{
			EXPECT_EQ(marker->mapLayer, map->mapLayers[1]);
			ASSERT_NE(marker->node, nullptr);
			EXPECT_TRUE(map->graph->getNodes().has(marker->node));
		}
		// Every edge goes both ways, and every node is reachable from the cook's.
		const darray<ludra::pather::Graph::Node*> nodes = map->graph->getNodes();
		EXPECT_EQ(nodes.size(), 19);
		for (ludra::pather::Graph::Node* node : nodes)
		{
			for (ludra::pather::Graph::Node* neighbor : node->neighbors)
			{
				EXPECT_TRUE(neighbor->neighbors.has(node)) << node->id.c_str() << " - " << neighbor->id.c_str();
			}
			if (node == map->graph->getNode("hall_1"))
			{
				continue;
			}
			ludra::pather::Path* path = map->graph->findPath(map->graph->getNode("hall_1"), node);
			EXPECT_NE(path, nullptr) << node->id.c_str();
			delete path;
		}
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			SCOPED_TRACE(object->id.c_str());
			EXPECT_EQ(object->mapLayer, map->mapLayers[1]);
			if (auto* interactable = dynamic_cast<tarvos::game::Interactable*>(object))
			{
				ASSERT_NE(interactable->activationNode, nullptr);
				EXPECT_TRUE(nodes.has(interactable->activationNode));
			}
		}
		const char* const typed[][2] = {{"pot", "MapItem"},        {"bread_box", "MapItem"},      {"cheese_box", "MapItem"},
		                                {"tomato_box", "MapItem"}, {"stove", "MapItemProcessor"}, {"stove_upgradable", "Upgradable"},
		                                {"mouse", "Interactable"}};
		for (const auto& each : typed)
		{
			tarvos::game::MapObject* object = nullptr;
			for (tarvos::game::MapObject* candidate : map->mapObjects)
			{
				object = (candidate->id == each[0] ? candidate : object);
			}
			ASSERT_NE(object, nullptr) << each[0];
			EXPECT_NE(this->manager->findTypedMapObject(each[1], object->dataName), nullptr) << each[0];
		}
		// The upgradable's decorations are definitions of their own.
		for (const kelda::data::Upgradable::Level* level : this->manager->findUpgradable("stove")->levels)
		{
			for (const kelda::data::Upgradable::Level::Object* entry : level->objects)
			{
				EXPECT_NE(this->manager->findMapObject(entry->name), nullptr) << entry->name.c_str();
			}
		}
		EXPECT_TRUE(fs::is_regular_file(fs::path("data") / map->filepath.c_str() / "mouse.lua"));

		// One checkout, naming the single line every level sends its guests to (the level's game state binds it).
		darray<kelda::game::Checkout*> checkouts;
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* each = dynamic_cast<kelda::game::Checkout*>(object))
			{
				checkouts.add(each);
			}
		}
		ASSERT_EQ(checkouts.size(), 1);
		kelda::game::Checkout* checkout = checkouts[0];
		EXPECT_EQ(checkout->id, "checkout");
		EXPECT_EQ(checkout->dataName, "register");
		EXPECT_EQ(checkout->customerSingleQueueName, "register");
		ASSERT_EQ(map->customerSingleQueues.size(), 1);
		EXPECT_TRUE(map->customerMultiQueues.empty());
		kelda::game::CustomerSingleQueue* line = map->customerSingleQueues[0];
		EXPECT_EQ(line->dataName, "register");
		for (const char* name : levelNames)
		{
			for (const kelda::data::Level::CustomerSpawn* spawn : this->manager->findLevel(name)->customerSpawns)
			{
				EXPECT_EQ(map->findCustomerQueue(spawn->queueName), line) << name;
			}
		}
		// The front place first (served from the counter), the waiting places, the entrance last.
		const char* const places[][2] = {{"queue_0", "checkout"}, {"queue_1", ""}, {"queue_2", ""}, {"entrance", ""}};
		ASSERT_EQ(line->positions.size(), 4);
		EXPECT_EQ(line->getFrontSize(), 1);
		for (int i = 0; i < line->positions.size(); ++i)
		{
			SCOPED_TRACE(i);
			const kelda::game::CustomerQueue::Position* place = line->positions[i];
			ASSERT_NE(place->node, nullptr);
			EXPECT_EQ(place->node->id, places[i][0]);
			EXPECT_EQ(place->activationNode != nullptr ? place->activationNode->id : dstr(), places[i][1]);
			EXPECT_EQ(place->customer, nullptr);
		}
		EXPECT_EQ(checkout->activationNode->id, "checkout");
		// Guests come in at the door marker and leave by the exit marker, each with a script of the map's folder.
		ASSERT_EQ(map->customerSpawnScripts.size(), 1);
		ASSERT_EQ(map->customerExitScripts.size(), 1);
		const struct
		{
			kelda::game::Map::MapMarkerScript* entry;
			const char* node;
			const char* script;
		} doors[] = {{map->customerSpawnScripts[0], "spawn", "customer_spawn.lua"},
		             {map->customerExitScripts[0], "exit", "customer_exit.lua"}};
		for (const auto& door : doors)
		{
			SCOPED_TRACE(door.script);
			ASSERT_NE(door.entry->mapMarker, nullptr);
			EXPECT_TRUE(map->mapMarkers.has(door.entry->mapMarker));
			EXPECT_EQ(door.entry->mapMarker->node->id, door.node);
			EXPECT_EQ(door.entry->script, door.script);
			EXPECT_TRUE(fs::is_regular_file(fs::path("data") / map->filepath.c_str() / door.script));
		}
	}

	TEST_F(LevelDataTest, EveryStepOfTheItemSetsNamesAnItemAStationOfTheMapCanBeTurnedInto)
	{
		ASSERT_TRUE(this->loadData());
		auto* map = dynamic_cast<kelda::game::Map*>(this->manager->findMap("bertin_restaurant"));
		ASSERT_NE(map, nullptr);
		// What the map's stations hand out, and what their definitions could hand out once rebound.
		darray<dstr> onTheMap;
		for (tarvos::game::MapObject* object : map->mapObjects)
		{
			if (auto* station = dynamic_cast<kelda::game::MapItem*>(object))
			{
				const kelda::data::MapItem* definition = this->manager->findMapItem(station->dataName);
				ASSERT_NE(definition, nullptr) << station->id.c_str();
				onTheMap.add(definition->itemName);
			}
		}
		darray<dstr> madeBySomeStation;
		for (const kelda::data::MapItem* definition : this->manager->getMapItems())
		{
			madeBySomeStation.add(definition->itemName);
		}
		for (kelda::data::ItemSet* itemSet : this->manager->itemSets)
		{
			SCOPED_TRACE(itemSet->name.c_str());
			darray<dstr> steps;
			for (const kelda::data::ItemSet::Group* group : itemSet->groups)
			{
				// Groups line up by position: a station's item and its counterpart in the other group.
				EXPECT_EQ(group->itemNames.size(), itemSet->groups[0]->itemNames.size()) << group->name.c_str();
				for (const dstr& item : group->itemNames)
				{
					steps.add(item);
				}
			}
			for (const kelda::data::ItemSet::Interchangeable* interchangeable : itemSet->interchangeables)
			{
				steps.add(interchangeable->name);
			}
			ASSERT_GE(steps.size(), 2);
			// A step change rebinds a station of the map to a definition making the step's item: the map
			// holds a station of the set, and every step has a definition to rebind to.
			bool held = false;
			for (const dstr& item : steps)
			{
				EXPECT_TRUE(madeBySomeStation.has(item)) << item.c_str();
				held = held || onTheMap.has(item);
			}
			EXPECT_TRUE(held);
		}
	}

	TEST_F(LevelDataTest, ACopyWrittenWithTheBinaryWriterReadsBackEqual)
	{
		ASSERT_TRUE(this->loadData());
		std::unique_ptr<System::DataManager> text = std::move(this->manager);
		// The binary tree: one array file per definition (the folder form), the map and each level.
		for (const auto& [kind, definitions] : tables(text.get()))
		{
			fs::create_directories(fs::path("binary/database") / kind.c_str());
			for (int i = 0; i < definitions.size(); ++i)
			{
				writeFile(fs::path("binary/database") / kind.c_str() / dorvik::format("%02d.sv3", i).c_str(),
				          ludra::test::binaryArrayFile(definitions[i]));
			}
		}
		tarvos::game::Map* map = text->findMap("bertin_restaurant");
		ASSERT_NE(map, nullptr);
		writeFile("binary/maps/bertin_restaurant/map.sv3", binary(map));
		for (const char* name : levelNames)
		{
			writeFile(fs::path("binary/maps/bertin_restaurant") / name / "level.sv3", binary(text->findLevel(name)));
		}
		// The copy's map makes its own Lua table, which the first load made already.
		ASSERT_EQ(this->run("bertin_restaurant = nil"), "");
		this->clearLog();
		auto copy = std::make_unique<System::DataManager>("binary", "database");
		tarvos::dataManager = copy.get();
		ASSERT_TRUE(copy->load());
		EXPECT_EQ(this->complaints(), "");
		const auto textTables = tables(text.get());
		const auto copyTables = tables(copy.get());
		for (int t = 0; t < textTables.size(); ++t)
		{
			SCOPED_TRACE(textTables[t].first.c_str());
			ASSERT_EQ(copyTables[t].second.size(), textTables[t].second.size());
			for (int i = 0; i < textTables[t].second.size(); ++i)
			{
				EXPECT_EQ(binary(copyTables[t].second[i]), binary(textTables[t].second[i]));
			}
		}
		ASSERT_NE(copy->findMap("bertin_restaurant"), nullptr);
		EXPECT_EQ(binary(copy->findMap("bertin_restaurant")), binary(map));
		for (const char* name : levelNames)
		{
			ASSERT_NE(copy->findLevel(name), nullptr) << name;
			EXPECT_EQ(binary(copy->findLevel(name)), binary(text->findLevel(name))) << name;
		}
		tarvos::dataManager = nullptr;
		copy.reset();
		text.reset();
	}

	namespace
	{
		// The script library and the level scripts from the staged folder, against a real game state
		// reachable as tarvos.gameState.
		class TasksLuaTest : public GameTest
		{
		protected:
			tarvos::GameState state;

			void SetUp() override
			{
				GameTest::SetUp();
				vantor::GameState::_registerLuaMethods();
				tarvos::GameState::_registerLuaMethods();
				bindra::pushObject(bindra::L, &this->state);
				lua_setglobal(bindra::L, "probe_state");
				ASSERT_EQ(this->run("tarvos.gameState = probe_state"), "");
				// The script library, as the game loads it before any level.
				for (const char* library : {"tasks.lua", "mouse.lua", "tutorial.lua"})
				{
					ASSERT_EQ(this->runFile(dstr("data/lib/") + library), "");
				}
			}

			dstr runFile(const dstr& relative) { return this->run("dofile('" + dstr(OLVENA_RUN_DIR) + "/" + relative + "')"); }

			// The variable's value, "missing" without one.
			dstr flag(const char* name)
			{
				tarvos::Variable* variable = this->state.getVariable(name);
				if (variable == nullptr)
				{
					return "missing";
				}
				bool value = false;
				EXPECT_TRUE(variable->getBool(value));
				return value ? "true" : "false";
			}
		};
	} // namespace

	TEST_F(TasksLuaTest, TheManifestListsTheLibrary)
	{
		std::ifstream manifest(fs::path(OLVENA_RUN_DIR) / "data/lib/manifest.cfg");
		std::string line;
		std::vector<std::string> listed;
		while (std::getline(manifest, line))
		{
			listed.push_back(line);
		}
		EXPECT_EQ(listed, (std::vector<std::string>{"tasks.lua", "mouse.lua", "tutorial.lua"}));
	}

	TEST_F(TasksLuaTest, CompleteAndFailSetTheGameStatesBoolVariablesAndTheFirstAnswerStays)
	{
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "false");
		EXPECT_EQ(this->eval("tasks.isFailed()"), "false");
		EXPECT_EQ(this->flag("task_completed"), "missing");
		EXPECT_EQ(this->eval("tasks.complete()"), "true");
		EXPECT_EQ(this->flag("task_completed"), "true");
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "true");
		// A completed task cannot fail any more.
		EXPECT_EQ(this->eval("tasks.fail()"), "false");
		EXPECT_EQ(this->eval("tasks.isFailed()"), "false");
		EXPECT_EQ(this->flag("task_failed"), "missing");

		EXPECT_EQ(this->run("tasks.begin(false)"), "");
		EXPECT_EQ(this->flag("task_completed"), "false");
		EXPECT_EQ(this->eval("tasks.fail()"), "true");
		EXPECT_EQ(this->eval("tasks.complete()"), "false");
		EXPECT_EQ(this->flag("task_failed"), "true");
		EXPECT_EQ(this->flag("task_completed"), "false");
	}

	TEST_F(TasksLuaTest, WithoutAGameStateTheTasksAnswerNoAndChangeNothing)
	{
		ASSERT_EQ(this->run("tarvos.gameState = nil"), "");
		EXPECT_EQ(this->eval("tasks.complete()"), "false");
		EXPECT_EQ(this->eval("tasks.isCompleted()"), "false");
		EXPECT_EQ(this->eval("tasks.fail()"), "false");
	}

	TEST_F(TasksLuaTest, ACountedTaskCompletesWithTheLastServingOfItsItemPaysOnceAndCountsNothingElse)
	{
		// The game calls the listener on the customer class for every item served; a stand-in game state
		// takes the reward.
		ASSERT_EQ(
		    this->run(
		        "kelda = {game = {Customer = {}}, gameState = {score = 0, addScore = function(self, n) self.score = self.score + n end}}"),
		    "");
		ASSERT_EQ(this->run("tasks.begin(true)"), "");
		EXPECT_EQ(this->eval("kelda.game.Customer.on_item_served == tasks.onItemServed"), "true");
		// Nothing counted before the level asks for it.
		ASSERT_EQ(this->run("kelda.game.Customer.on_item_served(nil, 'soup')"), "");
		EXPECT_EQ(this->eval("tasks.servedCount()"), "0");

		ASSERT_EQ(this->run("tasks.countServed('soup', 3, 200)"), "");
		const struct
		{
			const char* item;
			const char* count;
			const char* completed;
			const char* score;
		} servings[] = {{"soup", "1", "false", "0"},
		                {"bread", "1", "false", "0"},
		                {"soup", "2", "false", "0"},
		                {"soup", "3", "true", "200"},
		                {"soup", "4", "true", "200"}};
		for (const auto& each : servings)
		{
			SCOPED_TRACE(each.count);
			ASSERT_EQ(this->run(dstr("kelda.game.Customer.on_item_served(nil, '") + each.item + "')"), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), each.count);
			EXPECT_EQ(this->flag("task_completed"), each.completed);
			EXPECT_EQ(this->eval("kelda.gameState.score"), each.score);
		}

		// A new level starts counting from nothing; a task already completed (the pause menu's cheat) or
		// failed is neither paid nor changed by the count.
		const struct
		{
			const char* settle;
			const char* completed;
			const char* failed;
		} settled[] = {{"tasks.complete()", "true", "false"}, {"tasks.fail()", "false", "true"}};
		for (const auto& each : settled)
		{
			SCOPED_TRACE(each.settle);
			ASSERT_EQ(this->run(dstr("tasks.begin(true) tasks.countServed('soup', 1, 200) ") + each.settle), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), "0");
			ASSERT_EQ(this->run("kelda.game.Customer.on_item_served(nil, 'soup')"), "");
			EXPECT_EQ(this->eval("tasks.servedCount()"), "1");
			EXPECT_EQ(this->flag("task_completed"), each.completed);
			EXPECT_EQ(this->flag("task_failed"), each.failed);
			EXPECT_EQ(this->eval("kelda.gameState.score"), "200");
		}
	}

	TEST_F(TasksLuaTest, TheLevelScriptsSetUpTheirTaskAndTheMouseCompletesOnlyTheBonusLevels)
	{
		struct Case
		{
			const char* level;
			const char* completedOnFinish;
			const char* completedByMouse;
		};
		const Case cases[] = {
		    {"bertin_restaurant_1", "false", "false"},
		    {"bertin_restaurant_2", "true", "false"},
		    {"bertin_restaurant_x1", "false", "true"},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.level);
			ASSERT_EQ(this->runFile(dstr("data/maps/bertin_restaurant/") + each.level + "/init.lua"), "");
			EXPECT_EQ(this->flag("task_default_completed_on_finish"), each.completedOnFinish);
			EXPECT_EQ(this->flag("task_completed"), "false");
			EXPECT_EQ(this->flag("task_failed"), "false");
			ASSERT_EQ(this->runFile("data/maps/bertin_restaurant/mouse.lua"), "");
			EXPECT_EQ(this->flag("mouse_found"), "true");
			EXPECT_EQ(this->flag("task_completed"), each.completedByMouse);
		}
	}
} // namespace olvena::test
