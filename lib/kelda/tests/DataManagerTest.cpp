/*
 * Checks how the data manager turns definition, map and level files into arrays, typed lookups,
 * item-set queries and Lua properties. String helpers build the XML that tests write into the
 * working folder, load() reads the tree, and the checks then go over the manager's arrays and find
 * methods. Files have to be in place before load() runs. Two globals tie the tests to the rest:
 * dataLookup, which a manager sets while it lives, and ludra::profile, from which the unlocked
 * levels take their servings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kelda/DataManager.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/DataFiles.h"
#include "support/DataLoading.h"
#include "support/KeldaLua.h"
#include "support/ThrownMessage.h"
#include "support/Members.h"
#include "tarvos/game/Map.h"

// The time-management data manager on the fixture tree (tests/data, copied into a fresh working folder)
// and on trees the tests write: definition arrays as folders and as files, level folders beside the
// maps, item-set queries against a real profile, and the Lua class.
namespace kelda::test
{
	namespace
	{
		using tarvos::test::xmlMember;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Both arguments are pasted in as they are, without escaping, so they must already be
		// valid inside XML.
		dstr xmlObject(const dstr& className, const dstr& members)
		{
			return "<Strova version=\"3.0\"><Object name=\"" + className + "\">" + members + "</Object></Strova>";
		}

		// The stored name differs from every folder name used below. A level that reports its map
		// as "diner" therefore shows that the name came from the folder and not from the file.
		dstr xmlMap()
		{
			return xmlObject("tarvos::game::Map", xmlMember("name", "81", "stored map name"));
		}

		// Apart from the name and the time limit the content is fixed: one spawn of "regular" into
		// the queue "front" at 4.5 s, and the scores 100 and 200. The level test checks these
		// values, so a change here has to be made there too.
		dstr xmlLevel(const dstr& storedName, int timeLimit)
		{
			return xmlObject("kelda::data::Level",
			                 xmlMember("name", "81", storedName) + xmlMember("timeLimit", "5", dorvik::format("%d", timeLimit)) +
			                     "<v name=\"customerSpawns\" type=\"A1\" sub_types=\"62\">"
			                     "<Object name=\"kelda::data::Level::CustomerSpawn\">" +
			                     xmlMember("name", "81", "regular") + xmlMember("queueName", "81", "front") +
			                     xmlMember("time", "21", "4.5") +
			                     "</Object></v>"
			                     "<v name=\"scores\" type=\"A1\" sub_types=\"5\"><e value=\"100\"/><e value=\"200\"/></v>");
		}

		// The definitions carry nothing but a name; their other fields keep whatever a new object
		// starts with. They stand in the file in the order given, which is the order the tests
		// expect in the manager's array.
		dstr xmlDefinitions(const dstr& className, const darray<dstr>& names)
		{
			dstr elements;
			for (const dstr& name : names)
			{
				elements += "<Object name=\"" + className + "\">" + xmlMember("name", "81", name) + "</Object>";
			}
			return ludra::test::xmlArrayFile(elements);
		}

		// One upgrade step of an item set. requiredUses is the number of servings that unlocks
		// this step, counted over the items of the steps before it.
		dstr xmlGroup(const dstr& name, int requiredUses, const darray<dstr>& itemNames)
		{
			dstr elements;
			for (const dstr& itemName : itemNames)
			{
				elements += "<e value=\"" + itemName + "\"/>";
			}
			return "<Object name=\"kelda::data::ItemSet::Group\">" + xmlMember("name", "81", name) +
			       xmlMember("requiredUses", "5", dorvik::format("%d", requiredUses)) +
			       "<v name=\"itemNames\" type=\"A1\" sub_types=\"81\">" + elements + "</v></Object>";
		}

		// groups is a run of xmlGroup results joined together; their order is the order of the
		// upgrade steps.
		dstr xmlItemSet(const dstr& name, const dstr& groups)
		{
			return "<Object name=\"kelda::data::ItemSet\">" + xmlMember("name", "81", name) +
			       "<v name=\"groups\" type=\"A1\" sub_types=\"62\">" + groups + "</v></Object>";
		}

		// A null entry becomes the text "null" instead of being skipped, so lists that keep a
		// place for a missing object can be compared position by position.
		template <class T> darray<dstr> names(const darray<T*>& definitions)
		{
			darray<dstr> result;
			for (const T* definition : definitions)
			{
				result.add(definition != nullptr ? definition->name : dstr("null"));
			}
			return result;
		}

		// The fixture tree in the working folder (copied by the data double, which stays as kelda's
		// lookup only until the real manager is made), the Lua classes opened and a real manager.
		class KeldaDataManagerTest : public KeldaLuaTest
		{
		protected:
			// Constructing a manager also makes it the global lookup, so SetUp creates it last and
			// TearDown drops it first.
			std::unique_ptr<DataManager> manager;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				// The framework's class is registered before kelda's, whose Lua objects also
				// answer the framework's keys and methods.
				tarvos::DataManager::_registerLuaMethods();
				DataManager::_registerLuaMethods();
				// The map's own Lua class comes with the map's Lua functions; a bare class stands in for it.
				bindra::declareClass("tarvos.game.Map", bindra::_classBaseName(), "");
				bindra::endTable();
				this->manager = std::make_unique<DataManager>("data", "database");
			}

			void TearDown() override
			{
				// Goes before the base fixture, so that the manager is destroyed while Lua and the
				// working folder are still there.
				this->manager.reset();
				KeldaLuaTest::TearDown();
			}

			// Messages with that tag, without the loader's "Loading:" lines.
			darray<dstr> linesWithTag(const dstr& tag)
			{
				darray<dstr> lines;
				for (const bindra::test::LogLine& line : this->logLines())
				{
					if (line.tag == tag && !line.message.startsWith("Loading: "))
					{
						lines.add(line.message);
					}
				}
				return lines;
			}

			// Messages of both tags about maps and levels: the fixture's missing framework arrays and its
			// recipe cycle are reported too.
			darray<dstr> mapAndLevelLines()
			{
				darray<dstr> lines;
				// The framework's lines come first and kelda's after them, whatever their order in
				// the log was.
				for (const dstr& line : linesWithTag("data") + linesWithTag(logTag))
				{
					// "evel" matches both "Level" and "level". "Map" also matches class names such
					// as MapItem, so a message about those would show up here as well.
					if (line.contains("maps") || line.contains("Map") || line.contains("evel"))
					{
						lines.add(line);
					}
				}
				return lines;
			}

			// Puts name, path, map and time limit of each level into one text, so a single
			// comparison covers four fields and the order of the levels.
			darray<dstr> levelLines() const
			{
				darray<dstr> lines;
				for (const data::Level* level : this->manager->levels)
				{
					lines.add(dorvik::format("%s @ %s on %s (%d s)", level->name.c_str(), level->filepath.c_str(), level->mapName.c_str(),
					                         level->timeLimit));
				}
				return lines;
			}
		};
	} // namespace

	TEST_F(KeldaDataManagerTest, PublishesItselfAsTheLookupWhileItLives)
	{
		EXPECT_EQ(dataLookup, manager.get());
		{
			// The newest manager takes the lookup over, and its end clears it. The older one is
			// not put back: after this block the lookup is null although the first manager still
			// lives.
			DataManager second("data", "database");
			EXPECT_EQ(dataLookup, &second);
		}
		EXPECT_EQ(dataLookup, nullptr);
		manager.reset();
		EXPECT_EQ(dataLookup, nullptr);
	}

	TEST_F(KeldaDataManagerTest, DefinitionFoldersLoadInSortedOrder)
	{
		ASSERT_TRUE(manager->load());

		// The order is not alphabetical by item name, since "double_bread" follows "tomato_soup".
		// Later tests use positions in these arrays, so a change to the fixture tree can shift
		// their indices.
		EXPECT_THAT(names(manager->items), ElementsAre("bread", "cheese", "sandwich", "tomato", "tomato_soup", "double_bread",
		                                               "mystery_pie", "club", "loop_a", "loop_b"));
		EXPECT_THAT(names(manager->itemSets), ElementsAre("soups", "sandwiches", "mixed", "empty"));
		EXPECT_THAT(names(manager->mapItems), ElementsAre("bread_crate", "cheese_shelf", "stove"));
		EXPECT_THAT(names(manager->mapItemGenerators), ElementsAre("deli_counter"));
		EXPECT_THAT(names(manager->mapItemProcessors), ElementsAre("pot", "kettle"));
		EXPECT_THAT(names(manager->customers), ElementsAre("regular"));
		EXPECT_THAT(names(manager->checkouts), ElementsAre("till"));
		EXPECT_THAT(names(manager->upgradables), ElementsAre("oven", "plant"));
		EXPECT_THAT(names(manager->mapObjects), ElementsAre("oven_door", "oven_light"));
		// No maps folder: no map and no level.
		EXPECT_THAT(manager->maps, IsEmpty());
		EXPECT_THAT(manager->levels, IsEmpty());

		// The find methods return the very object in the array, not a copy: "club" is the eighth
		// item, so it has to be the pointer at index 7.
		EXPECT_EQ(manager->findItem("club"), manager->items[7]);
		EXPECT_EQ(manager->findItemSet("mixed"), manager->itemSets[2]);
		EXPECT_EQ(manager->findMapItem("stove"), manager->mapItems[2]);
		EXPECT_EQ(manager->findMapItemGenerator("deli_counter"), manager->mapItemGenerators[0]);
		EXPECT_EQ(manager->findMapItemProcessor("kettle"), manager->mapItemProcessors[1]);
		EXPECT_EQ(manager->findCustomer("regular"), manager->customers[0]);
		EXPECT_EQ(manager->findCheckout("till"), manager->checkouts[0]);
		EXPECT_EQ(manager->findUpgradable("plant"), manager->upgradables[1]);
		// Names are matched with their case, and each method searches its own kind only: "till" is
		// a checkout and no customer, "club" an item and no level.
		EXPECT_EQ(manager->findItem("Club"), nullptr);
		EXPECT_EQ(manager->findCustomer("till"), nullptr);
		EXPECT_EQ(manager->findLevel("club"), nullptr);
	}

	TEST_F(KeldaDataManagerTest, TheSixKindsEnterTheTypedTableUnderTheirKeys)
	{
		ASSERT_TRUE(manager->load());

		// One lookup in the typed table. accessor is what the manager's own method returns for the
		// kind and has to equal key; a null expected means that the pair must not be found.
		struct Case
		{
			dstr key;
			dstr accessor;
			dstr name;
			tarvos::data::MapObject* expected;
		};
		const Case cases[] = {
		    {"MapItem", DataManager::getTypeMapItem(), "cheese_shelf", manager->mapItems[1]},
		    {"MapItemGenerator", DataManager::getTypeMapItemGenerator(), "deli_counter", manager->mapItemGenerators[0]},
		    {"MapItemProcessor", DataManager::getTypeMapItemProcessor(), "pot", manager->mapItemProcessors[0]},
		    {"Customer", DataManager::getTypeCustomer(), "regular", manager->customers[0]},
		    {"Checkout", DataManager::getTypeCheckout(), "till", manager->checkouts[0]},
		    {"Upgradable", DataManager::getTypeUpgradable(), "oven", manager->upgradables[0]},
		    {"MapObject", "MapObject", "oven_light", manager->mapObjects[1]},
		    // Each kind only under its own key; items and item sets are no map objects.
		    {"MapItem", "MapItem", "deli_counter", nullptr},
		    {"Customer", "Customer", "till", nullptr},
		    {"MapObject", "MapObject", "stove", nullptr},
		    {"Item", "Item", "bread", nullptr},
		};
		for (const Case& each : cases)
		{
			EXPECT_EQ(each.accessor, each.key);
			EXPECT_EQ(manager->findTypedMapObject(each.key, each.name), each.expected) << each.key << " " << each.name;
		}
		// The size does not count single objects: the seven arrays used above alone hold 3 + 1 + 2
		// + 1 + 1 + 2 + 2 = 12 of them. A new kind of map object is likely to change this number.
		EXPECT_THAT(manager->typedMapObjects.size(), 8);
	}

	TEST_F(KeldaDataManagerTest, DefinitionArraysAsSingleFilesInBothForms)
	{
		// The fixture's folders go first, so that what is loaded can only come from the single
		// files written next under the same names.
		for (const char* table :
		     {"items", "item_sets", "map_items", "map_item_generators", "map_item_processors", "customers", "checkouts", "upgradables"})
		{
			std::filesystem::remove_all(dstr("data/database/") + table);
		}
		data.folder.write("data/database/items.svx", xmlDefinitions("kelda::data::Item", {"flour", "sugar"}));
		data.folder.write("data/database/item_sets.svx", xmlDefinitions("kelda::data::ItemSet", {"baking"}));
		data.folder.write("data/database/map_items.svx", xmlDefinitions("kelda::data::MapItem", {"flour_bin"}));
		data.folder.write("data/database/map_item_generators.svx", xmlDefinitions("kelda::data::MapItemGenerator", {"pantry"}));
		data.folder.write("data/database/map_item_processors.svx", xmlDefinitions("kelda::data::MapItemProcessor", {"mixer"}));
		data.folder.write("data/database/checkouts.svx", xmlDefinitions("kelda::data::Checkout", {"counter"}));
		data.folder.write("data/database/upgradables.svx", xmlDefinitions("kelda::data::Upgradable", {"range"}));
		// Written from a real object on the stack, as the binary form needs one to serialize. The
		// score of 40 is checked after loading, to see that fields other than the name come
		// through as well.
		data::Customer critic;
		critic.name = "critic";
		critic.checkoutScore = 40;
		data.folder.write("data/database/customers.sv3", ludra::test::binaryArrayFile(&critic));
		// The binary form wins over an XML file of the same name.
		data.folder.write("data/database/customers.svx", xmlDefinitions("kelda::data::Customer", {"impostor"}));

		ASSERT_TRUE(manager->load());

		EXPECT_THAT(names(manager->items), ElementsAre("flour", "sugar"));
		EXPECT_THAT(names(manager->itemSets), ElementsAre("baking"));
		EXPECT_THAT(names(manager->mapItems), ElementsAre("flour_bin"));
		EXPECT_THAT(names(manager->mapItemGenerators), ElementsAre("pantry"));
		EXPECT_THAT(names(manager->mapItemProcessors), ElementsAre("mixer"));
		EXPECT_THAT(names(manager->customers), ElementsAre("critic"));
		EXPECT_EQ(manager->customers[0]->checkoutScore, 40);
		EXPECT_THAT(names(manager->checkouts), ElementsAre("counter"));
		EXPECT_THAT(names(manager->upgradables), ElementsAre("range"));
		// The typed table and the array share one object, also when it came from a binary file.
		EXPECT_EQ(manager->findTypedMapObject("Customer", "critic"), manager->customers[0]);
	}

	TEST_F(KeldaDataManagerTest, AnArrayFileNamingOneDefinitionTwiceHoldsItTwiceAndIsFreedOnce)
	{
		std::filesystem::remove_all("data/database/checkouts");
		// The second element has only an id and no class: it refers back to the first object of
		// the file. Reading it gives the same pointer again and not a second checkout.
		data.folder.write("data/database/checkouts.svx",
		                  ludra::test::xmlArrayFile("<Object name=\"kelda::data::Checkout\">" + xmlMember("name", "81", "till") +
		                                            "</Object><Object id=\"1\"/>"));

		ASSERT_TRUE(manager->load());

		ASSERT_EQ(manager->checkouts.size(), 2);
		EXPECT_EQ(manager->checkouts[0], manager->checkouts[1]);
		// The manager's destruction at the end of the test deletes it once (the sanitizer sees a second).
	}

	TEST_F(KeldaDataManagerTest, AMissingArrayWarnsAndLoadingGoesOn)
	{
		// Neither a folder nor a file is left for customers. load() still returns true, the
		// checkouts are there as before, and the typed lookup answers null for a customer the
		// fixture used to have.
		std::filesystem::remove_all("data/database/customers");
		// Drops what was logged so far, so the warning found below has to come from this load.
		clearLog();

		ASSERT_TRUE(manager->load());

		EXPECT_THAT(manager->customers, IsEmpty());
		EXPECT_THAT(names(manager->checkouts), ElementsAre("till"));
		EXPECT_THAT(linesWithTag("data"), ::testing::Contains(dstr("WARNING: Could not load: data/database/customers")));
		EXPECT_EQ(manager->findTypedMapObject("Customer", "regular"), nullptr);
	}

	TEST_F(KeldaDataManagerTest, LevelsAreTheSubFoldersOfEachMapFolderThatHoldALevelFile)
	{
		data.folder.write("data/maps/diner/map.svx", xmlMap());
		// Written before "breakfast" but expected after it: levels are sorted by folder name
		// within their map, and the maps are sorted too.
		data.folder.write("data/maps/diner/lunch/level.svx", xmlLevel("lunch", 180));
		// Stores another name: the folder names it.
		data.folder.write("data/maps/diner/breakfast/level.svx", xmlLevel("stored level name", 240));
		data.folder.write("data/maps/diner/breakfast/intro.lua", "return {}");
		// Not a level: art beside the map, and a folder with something else called "level".
		data.folder.write("data/maps/diner/art/floor.png", "not an image either");
		data.folder.write("data/maps/diner/notes/level.txt", "a level idea");
		// The binary form of a level follows the same rule as the XML form: "whatever" is replaced
		// by the folder name, and the map is the folder above it.
		data::Level binary;
		binary.name = "whatever";
		binary.timeLimit = 90;
		data.folder.write("data/maps/terrace/map.svx", xmlMap());
		data.folder.write("data/maps/terrace/breakfast/level.sv3", ludra::test::binaryObjectFile(&binary));
		data.folder.write("data/maps/terrace/dinner/level.svx", xmlLevel("", 600));
		clearLog();

		ASSERT_TRUE(manager->load());

		EXPECT_THAT(levelLines(),
		            ElementsAre("breakfast @ maps/diner/breakfast on diner (240 s)", "lunch @ maps/diner/lunch on diner (180 s)",
		                        "breakfast @ maps/terrace/breakfast on terrace (90 s)", "dinner @ maps/terrace/dinner on terrace (600 s)"));
		// Two levels of one name: the first map's is found.
		EXPECT_EQ(manager->findLevel("breakfast"), manager->levels[0]);
		EXPECT_EQ(manager->findLevel("dinner"), manager->levels[3]);
		EXPECT_EQ(manager->findLevel("stored level name"), nullptr);
		// Safe to dereference only because the list of levels above contains "lunch"; the spawn
		// and the scores are those that xmlLevel writes.
		const data::Level& lunch = *manager->findLevel("lunch");
		ASSERT_EQ(lunch.customerSpawns.size(), 1);
		EXPECT_EQ(lunch.customerSpawns[0]->toString(), "'regular' @ 4.5");
		EXPECT_EQ(lunch.customerSpawns[0]->queueName, "front");
		EXPECT_THAT(lunch.scores, ElementsAre(100, 200));
		// Non-level folders are skipped silently.
		EXPECT_THAT(mapAndLevelLines(), IsEmpty());
	}

	TEST_F(KeldaDataManagerTest, AFileNamedLevelHoldingAnotherClassIsSkippedWithAWarning)
	{
		data.folder.write("data/maps/diner/map.svx", xmlMap());
		// The file can be read and is a valid object, only of the wrong class. It costs this one
		// folder: load() still returns true and the level "ok" beside it is kept. The warning
		// names the level and the map by their folders.
		data.folder.write("data/maps/diner/odd/level.svx", xmlObject("kelda::data::Checkout", xmlMember("name", "81", "till")));
		data.folder.write("data/maps/diner/ok/level.svx", xmlLevel("", 1));
		clearLog();

		ASSERT_TRUE(manager->load());

		EXPECT_THAT(levelLines(), ElementsAre("ok @ maps/diner/ok on diner (1 s)"));
		EXPECT_THAT(mapAndLevelLines(),
		            ElementsAre("WARNING: Level 'odd' of map 'diner' holds a 'kelda::data::Checkout' instead of a level!"));
	}

	// Every number of a level file is checked when it is read; the first one outside its bounds stops the
	// load with the file and the field named.
	TEST_F(KeldaDataManagerTest, ALevelNumberOutsideItsBoundsIsRefusedNamingTheFileAndTheField)
	{
		// Left open on purpose: the lambda below adds the time and the closing tag for each spawn.
		const dstr spawn = "<Object name=\"kelda::data::Level::CustomerSpawn\">" + xmlMember("name", "81", "regular");
		// Builds a customerSpawns array with one spawn per time. The times are texts, so that
		// "nan" and "inf" can be written into the file as they are.
		auto spawns = [&spawn](const darray<dstr>& times)
		{
			dstr text = "<v name=\"customerSpawns\" type=\"A1\" sub_types=\"62\">";
			for (const dstr& time : times)
			{
				text += spawn + xmlMember("time", "21", time) + "</Object>";
			}
			return text + "</v>";
		};
		darray<dstr> crowd;
		// One more than the 500 allowed. Each time is a valid 1, so the count alone is what gets
		// this level refused.
		for (int i = 0; i < 501; ++i)
		{
			crowd.add("1");
		}
		// name is both the level's folder and the trace label. message is the part that has to
		// follow the file path and a colon; for arrays it includes the index of the bad element,
		// as in customerSpawns[1] for the second one.
		struct Case
		{
			const char* name;
			dstr members;
			const char* message;
		} cases[] = {
		    {"longest", xmlMember("timeLimit", "5", "2147483647"), "timeLimit 2147483647 is outside 1..3600"},
		    {"negative", xmlMember("timeLimit", "5", "-60"), "timeLimit -60 is outside 1..3600"},
		    {"endless", xmlMember("timeLimit", "5", "0"), "timeLimit 0 is outside 1..3600"},
		    {"tray", xmlMember("inventoryLimit", "5", "1000"), "inventoryLimit 1000 is outside 1..6"},
		    {"nan", spawns({"4", "nan"}), "customerSpawns[1].time nan is outside 0..3600"},
		    {"inf", spawns({"inf"}), "customerSpawns[0].time inf is outside 0..3600"},
		    {"early", spawns({"-1"}), "customerSpawns[0].time -1 is outside 0..3600"},
		    {"crowd", spawns(crowd), "customerSpawns count 501 is outside 0..500"},
		    {"score", "<v name=\"scores\" type=\"A1\" sub_types=\"5\"><e value=\"100\"/><e value=\"-5\"/></v>",
		     "scores[1] -5 is outside 0..10000000"},
		    {"reward", "<v name=\"scoreRewards\" type=\"A1\" sub_types=\"5\"><e value=\"2000000000\"/></v>",
		     "scoreRewards[0] 2000000000 is outside 0..1000000"},
		};
		data.folder.write("data/maps/diner/map.svx", xmlMap());
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const dstr file = dorvik::format("data/maps/diner/%s/level.svx", c.name);
			data.folder.write(file, xmlObject("kelda::data::Level", c.members));
			// The load before this one was cut short by its exception, so each case begins with a
			// manager that has loaded nothing yet.
			this->manager = std::make_unique<DataManager>("data", "database");
			const std::string message = support::thrownMessage<dorvik::_Exception>([&] { manager->load(); });
			EXPECT_NE(message.find(std::string(file.c_str()) + ": " + c.message), std::string::npos) << message;
			// Without this the next load could stop at the old file again: "longest", for one,
			// sorts before "negative". The folder left behind has no level file and so does not
			// count as a level.
			std::filesystem::remove(file.c_str());
		}
		// In bounds at both ends: the level loads.
		data.folder.write("data/maps/diner/edges/level.svx",
		                  xmlObject("kelda::data::Level", xmlMember("timeLimit", "5", "3600") + xmlMember("inventoryLimit", "5", "6") +
		                                                      spawns({"0", "3600"})));
		this->manager = std::make_unique<DataManager>("data", "database");
		ASSERT_TRUE(manager->load());
		ASSERT_NE(manager->findLevel("edges"), nullptr);
		// Both ends belong to the range: 3600 is accepted for the time limit and for a spawn, as
		// are a spawn at 0 and an inventory limit of 6.
		EXPECT_EQ(manager->findLevel("edges")->timeLimit, 3600);
	}

	TEST_F(KeldaDataManagerTest, MapsInOneFolderHaveNoLevels)
	{
		// The maps are files directly in the maps folder. No map has a folder of its own, so there
		// is no place for level folders; the manager notices this itself and switches
		// useSeparateMapDirectories off.
		data.folder.write("data/maps/diner.svx", xmlMap());
		data.folder.write("data/maps/terrace.svx", xmlMap());

		ASSERT_TRUE(manager->load());

		EXPECT_FALSE(manager->useSeparateMapDirectories);
		EXPECT_EQ(manager->maps.size(), 2);
		EXPECT_THAT(manager->levels, IsEmpty());
	}

	TEST_F(KeldaDataManagerTest, ItemSetsFoundByTheirItemsAndBoosts)
	{
		ASSERT_TRUE(manager->load());
		data::ItemSet* soups = manager->findItemSet("soups");
		data::ItemSet* sandwiches = manager->findItemSet("sandwiches");
		data::ItemSet* mixed = manager->findItemSet("mixed");

		// One name asked in two ways: as an item of a set and as the name of an upgrade boost. The
		// answers are independent: "tomato" is an item of sandwiches but a boost of mixed. Null
		// means that no set matches.
		struct ByName
		{
			dstr name;
			data::ItemSet* byItem;
			data::ItemSet* byBoost;
		};
		const ByName byName[] = {
		    {"cheese", soups, soups},
		    // A group's items, not its name; the first set in table order.
		    {"tomato", sandwiches, mixed},
		    {"sandwich", sandwiches, nullptr},
		    {"deluxe", nullptr, sandwiches},
		    // mixed has interchangeables, so its group is no boost.
		    {"club", nullptr, nullptr},
		    {"Cheese", nullptr, nullptr},
		    {"", nullptr, nullptr},
		};
		for (const ByName& each : byName)
		{
			EXPECT_EQ(manager->findItemSetByItemName(each.name), each.byItem) << each.name;
			EXPECT_EQ(manager->findItemSetByUpgradeBoostName(each.name), each.byBoost) << each.name;
		}

		// The result lists each matching set once, in table order and not in the order of the
		// names: "sandwich" given twice still yields one set, and an unknown name adds nothing.
		struct ByNames
		{
			darray<dstr> itemNames;
			darray<data::ItemSet*> sets;
		};
		const ByNames byNames[] = {
		    {{"tomato_soup", "tomato"}, {soups, sandwiches, mixed}},
		    {{"sandwich", "sandwich"}, {sandwiches}},
		    {{"unicorn"}, {}},
		    {{}, {}},
		};
		for (const ByNames& each : byNames)
		{
			EXPECT_EQ(manager->findItemSetsByItemNames(each.itemNames), each.sets) << each.itemNames.size() << " names";
		}
	}

	TEST_F(KeldaDataManagerTest, DerivedDataIsComputedOnceWhileLoading)
	{
		ASSERT_TRUE(manager->load());
		// Loading met the recipe cycle once; later questions answer from what loading kept.
		const darray<dstr> cycleErrors = keldaLines();
		ASSERT_EQ(cycleErrors.size(), 1u);
		EXPECT_TRUE(cycleErrors[0].contains("forms a cycle")) << cycleErrors[0];

		data::Item* club = manager->findItem("club");
		data::ItemSet* soups = manager->findItemSet("soups");
		// Copies of the pointer arrays, taken so that the manager's own can be emptied and filled
		// again at the end.
		const darray<data::Item*> items = manager->items;
		const darray<data::MapItem*> mapItems = manager->mapItems;
		const darray<data::MapItemGenerator*> generators = manager->mapItemGenerators;
		// With the arrays empty, a recipe or list worked out anew could find no definitions. Right
		// answers below can therefore only be what loading has kept.
		manager->items.clear();
		manager->mapItems.clear();
		manager->mapItemGenerators.clear();

		EXPECT_EQ(club->getExpandedRecipe(), (darray<dstr>{"bread", "cheese", "bread", "cheese", "tomato_soup"}));
		// This list and the next run in parallel, one place per item of the set, with null where
		// nothing supplies it. The second item has both a shelf and a generator, the third has
		// neither.
		EXPECT_EQ(names(soups->getMapItems()), (darray<dstr>{"bread_crate", "cheese_shelf", "null"}));
		EXPECT_EQ(names(soups->getMapItemGenerators()), (darray<dstr>{"null", "deli_counter", "null"}));
		EXPECT_THAT(names(soups->getUpgradeBoostItems(soups->getUpgradeBoosts()[1])), ::testing::Contains("cheese"));
		// Asks every item again, including the ones in the recipe cycle. The error count below
		// stays at 1, so the cycle is not walked a second time.
		for (data::Item* item : items)
		{
			item->getExpandedRecipe();
		}
		EXPECT_EQ(keldaLines().size(), 1u);

		// The manager has to hold its definitions again before it is destroyed. Only EXPECT checks
		// stand between clearing and this point: an ASSERT there would leave the test early and
		// skip it.
		manager->items = items;
		manager->mapItems = mapItems;
		manager->mapItemGenerators = generators;
	}

	namespace
	{
		// A burger bar whose upgrade steps are groups: the first covers bun and patty, the second patty
		// again and fries (10 servings unlock it), the third a shake (30). Servings come from a real
		// profile's "ItemsServed" map.
		class UnlockedLevelTest : public KeldaDataManagerTest
		{
		protected:
			// Belongs to the fixture, while ludra::profile only points to it; TearDown clears that
			// global before this object goes.
			ludra::Profile cook{"cook"};

			void SetUp() override
			{
				KeldaDataManagerTest::SetUp();
				// The base fixture has copied its own items and item sets. Their folders have to
				// go before load(), so that the burger bar's files take their place.
				std::filesystem::remove_all("data/database/items");
				std::filesystem::remove_all("data/database/item_sets");
				data.folder.write("data/database/items.svx", xmlDefinitions("kelda::data::Item", {"bun", "patty", "fries", "shake"}));
				data.folder.write(
				    "data/database/item_sets.svx",
				    ludra::test::xmlArrayFile(xmlItemSet("burgers", xmlGroup("classic", 0, {"bun", "patty"}) +
				                                                        xmlGroup("double", 10, {"patty", "fries"}) +
				                                                        xmlGroup("deluxe", 30, {"shake"})) +
				                              xmlItemSet("single", xmlGroup("only", 50, {"bun"})) + xmlItemSet("none", "") +
				                              xmlItemSet("free", xmlGroup("first", 0, {"bun"}) + xmlGroup("second", 0, {"fries"}))));
				ASSERT_TRUE(manager->load());
				ludra::profile = &cook;
			}

			void TearDown() override
			{
				ludra::profile = nullptr;
				KeldaDataManagerTest::TearDown();
			}

			// Replaces the whole map, so counts of an earlier call do not add up with these. The
			// counts are stored as text, the way the profile keeps its maps.
			void serve(const dmap<dstr, dstr>& counts) { cook.setMap("ItemsServed", counts); }
		};
	} // namespace

	// Step 1 is open from the start. The next one opens when the servings of all distinct items in
	// the steps so far reach its requiredUses, and progress is that sum divided by the number
	// needed. With bun 4, patty 7 and fries 10, 4 + 7 = 11 passes 10 and opens step 2; then 4 + 7
	// + 10 = 21 of 30 gives 0.7. Once all steps are open, progress is 0.
	TEST_F(UnlockedLevelTest, ServingsOfTheItemsOfTheStepsSoFarUnlockTheNextStep)
	{
		struct Case
		{
			dmap<dstr, dstr> served;
			int32_t unlocked;
			float progress;
		};
		const Case cases[] = {
		    {{}, 1, 0.0f},
		    {{{"bun", "4"}, {"patty", "7"}, {"fries", "20"}}, 3, 0.0f},
		    {{{"bun", "4"}, {"patty", "7"}, {"fries", "10"}}, 2, 0.7f},
		    // patty stands in two steps and counts once: 4 + 7 + 13 = 24, not 31.
		    {{{"bun", "4"}, {"patty", "7"}, {"fries", "13"}}, 2, 0.8f},
		    {{{"bun", "9"}}, 1, 0.9f},
		    {{{"patty", "10"}}, 2, 1.0f / 3.0f},
		    // Servings of items outside the steps so far do not count.
		    {{{"shake", "500"}, {"bun", "1"}}, 1, 0.1f},
		    {{{"Bun", "9"}}, 1, 0.0f},
		};
		data::ItemSet* burgers = manager->findItemSet("burgers");
		for (const Case& each : cases)
		{
			serve(each.served);
			// No real progress can be negative, so a value left unwritten would fail the check
			// below.
			float progress = -1.0f;
			EXPECT_EQ(manager->findItemSetUnlockedLevelCount(burgers, &progress), each.unlocked) << cook.get("ItemsServed");
			EXPECT_FLOAT_EQ(progress, each.progress) << cook.get("ItemsServed");
			// The progress pointer may be left out; the count has to be the same without it.
			EXPECT_EQ(manager->findItemSetUnlockedLevelCount(burgers), each.unlocked);
		}
	}

	TEST_F(UnlockedLevelTest, ASetWithOneStepOrNoneHasOneLevelUnlocked)
	{
		// Far more than the 50 servings that the only step of "single" asks for. The count is 1
		// all the same, as the first step's own requirement plays no part, and a set without steps
		// also reports 1 and not 0.
		serve({{"bun", "1000"}, {"fries", "1000"}});
		for (const char* name : {"single", "none"})
		{
			float progress = -1.0f;
			EXPECT_EQ(manager->findItemSetUnlockedLevelCount(manager->findItemSet(name), &progress), 1) << name;
			EXPECT_EQ(progress, 0.0f) << name;
		}
		// Steps that need nothing are unlocked at once.
		EXPECT_EQ(manager->findItemSetUnlockedLevelCount(manager->findItemSet("free")), 2);
	}

	TEST_F(UnlockedLevelTest, WithoutAnActiveProfileNothingIsServed)
	{
		// SetUp has made cook the active profile. Without one the method behaves as if nothing had
		// been served: the first step is open and the progress is written as 0, not left alone.
		ludra::profile = nullptr;
		float progress = -1.0f;
		EXPECT_EQ(manager->findItemSetUnlockedLevelCount(manager->findItemSet("burgers"), &progress), 1);
		EXPECT_EQ(progress, 0.0f);
	}

	TEST_F(UnlockedLevelTest, FromLuaTheCountAndTheProgressComeBackTogether)
	{
		// The same servings as in the C++ case above: two steps open and 21 of 30 towards the
		// third, which Lua prints as 0.70.
		serve({{"bun", "4"}, {"patty", "7"}, {"fries", "10"}});
		publish("dm", manager.get());
		publish("burgers", manager->findItemSet("burgers"));
		publish("bun", manager->findItem("bun"));
		// What C++ writes through a pointer is a second return value in Lua. The two error texts
		// differ: an argument of the wrong type gives "Error calling", a missing one gives "Cannot
		// call".
		expectCases({
		    {"do local count, progress = dm:findItemSetUnlockedLevelCount(burgers) return count end", "2"},
		    {"do local count, progress = dm:findItemSetUnlockedLevelCount(burgers) return string.format('%.2f', progress) end", "0.70"},
		    {"do local count, progress = dm:findItemSetUnlockedLevelCount(dm:findItemSet('none')) return count .. '/' .. progress end",
		     "1/0"},
		    // Another definition or no object at all is an argument error, never a null item set.
		    {"dm:findItemSetUnlockedLevelCount(bun)", "error: Error calling findItemSetUnlockedLevelCount"},
		    {"dm:findItemSetUnlockedLevelCount('burgers')", "error: Error calling findItemSetUnlockedLevelCount"},
		    {"dm:findItemSetUnlockedLevelCount()", "error: Cannot call findItemSetUnlockedLevelCount"},
		});
	}

	TEST_F(KeldaDataManagerTest, LuaClassGivesNewArraysLookupsAndTheFrameworksProperties)
	{
		data.folder.write("data/maps/diner/map.svx", xmlMap());
		data.folder.write("data/maps/diner/lunch/level.svx", xmlLevel("", 180));
		ASSERT_TRUE(manager->load());
		publish("dm", manager.get());

		// Lua counts from 1, so dm.items[3] is the item at index 2 in C++. Each read of an array
		// property builds a new table: two reads are not equal, and removing an entry from one
		// does not shorten the next. A failed find gives nil, while wrong arguments and unknown
		// properties raise errors.
		expectCases({
		    {"#dm.items", "10"},
		    {"dm.items[3].name", "sandwich"},
		    {"table.concat(dm.items[3].recipe, ',')", "bread,cheese"},
		    {"#dm.item_sets", "4"},
		    {"dm.map_items[3].name", "stove"},
		    {"dm.map_item_generators[1].name", "deli_counter"},
		    {"dm.map_item_processors[2].name", "kettle"},
		    {"dm.customers[1].checkout_score", "15"},
		    {"dm.checkouts[1].serve_time", "1.25"},
		    {"dm.upgradables[2].name", "plant"},
		    {"dm.levels[1].map_name", "diner"},
		    {"dm.levels[1].filepath", "maps/diner/lunch"},
		    {"dm.levels[1].time_limit", "180"},
		    {"dm.items ~= dm.items", "true"},
		    {"do local t = dm.levels; t[1] = nil return #dm.levels end", "1"},
		    {"dm:findItem('club').name", "club"},
		    {"dm:findItem('nothing')", "nil"},
		    {"dm:findItemSet('mixed').name", "mixed"},
		    {"dm:findMapItem('stove').item_name", "fried_egg"},
		    {"dm:findMapItemGenerator('deli_counter').name", "deli_counter"},
		    {"dm:findMapItemProcessor('pot').name", "pot"},
		    {"dm:findCustomer('regular').think_time", "3"},
		    {"dm:findCheckout('till').name", "till"},
		    {"dm:findUpgradable('oven').name", "oven"},
		    {"dm:findLevel('lunch').name", "lunch"},
		    {"dm:findLevel('Lunch')", "nil"},
		    {"dm:findItemSetByItemName('sandwich').name", "sandwiches"},
		    {"dm:findItemSetByItemName('club')", "nil"},
		    {"dm:findItemSetByUpgradeBoostName('deluxe').name", "sandwiches"},
		    {"do local r = {} for i, set in ipairs(dm:findItemSetsByItemNames({'tomato_soup', 'tomato'})) do r[i] = set.name end "
		     "return table.concat(r, ',') end",
		     "soups,sandwiches,mixed"},
		    {"#dm:findItemSetsByItemNames({})", "0"},
		    {"dm:findItemSetsByItemNames('tomato')", "error: Error calling findItemSetsByItemNames"},
		    {"dm:findItem(1, 2)", "error: Cannot call findItem"},
		    // The framework's data manager answers its own keys and methods.
		    {"dm.maps_path", "maps"},
		    {"dm.use_separate_map_directories", "true"},
		    {"#dm.maps", "1"},
		    {"dm:findTypedMapObject('Customer', 'regular').name", "regular"},
		    {"dm:findTypedMapObject('MapItemGenerator', 'deli_counter').name", "deli_counter"},
		    {"dm.recipes", "error: Cannot find property: "},
		    {"do dm.items = {} end", "error: "},
		});
		// The manager's own arrays are unchanged after the script removed an entry from its copy
		// of levels and tried to assign items.
		EXPECT_EQ(manager->levels.size(), 1);
		EXPECT_EQ(manager->items.size(), 10);
	}
} // namespace kelda::test
