/*
 * Checks what DataManager::load() makes of a data folder. Each test writes its files below "data",
 * loads them, and compares the resulting arrays, the log lines and the values of Lua expressions.
 * Problems with a single map show up only in the log and in the list of maps, while load() still
 * returns true. The fixture supplies one manager on a prepared Lua state; the reload test adds
 * further managers on that same state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "bindra/Class.h"
#include "bindra/State.h"
#include "support/DataFiles.h"
#include "support/DataLoading.h"
#include "support/TarvosLua.h"
#include "support/TempDir.h"
#include "tarvos/DataManager.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/Map.h"

// The framework data manager on folder trees written by the tests: definition arrays, the maps folder in
// both layouts, the Lua table of each map, and the Lua class.
namespace tarvos::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Builds a map file whose stored name can differ from its file name, so a test can tell
		// which of the two the manager uses.
		dstr xmlMap(const dstr& storedName, const dstr& defaultScript)
		{
			return "<Strova version=\"3.0\"><Object name=\"tarvos::game::Map\">" + xmlMember("name", "81", storedName) +
			       xmlMember("defaultScript", "81", defaultScript) + "</Object></Strova>";
		}

		// Saves a real Map object instead of writing text, so the binary form carries the same two
		// members as the XML form.
		dstr binaryMap(const dstr& storedName, const dstr& defaultScript)
		{
			game::Map map;
			map.name = storedName;
			map.defaultScript = defaultScript;
			return ludra::test::binaryObjectFile(&map);
		}

		// Puts one object per name into a single array file, in the given order, which the index
		// checks in the tests rely on.
		dstr xmlDefinitions(const dstr& className, const darray<dstr>& names)
		{
			dstr elements;
			for (const dstr& name : names)
			{
				elements += "<Object name=\"" + className + "\">" + xmlMember("name", "81", name) + "</Object>";
			}
			return ludra::test::xmlArrayFile(elements);
		}

		class DataManagerTest : public TarvosLuaTest
		{
		protected:
			support::TempDir folder;
			std::unique_ptr<DataManager> manager;

			// The base fixture comes first because the class registrations below need its Lua
			// state, and the manager is created last, when the classes are in place.
			void SetUp() override
			{
				TarvosLuaTest::SetUp();
				DataManager::_registerLuaMethods();
				// The map's own Lua class comes with the map's Lua functions; a bare class stands in for it.
				bindra::declareClass("tarvos.game.Map", bindra::_classBaseName(), "");
				bindra::endTable();
				this->manager = std::make_unique<DataManager>("data", "database");
			}

			void TearDown() override
			{
				// Destroyed before the base fixture is torn down, so the manager goes while the
				// Lua state it was used with is still up.
				this->manager.reset();
				TarvosLuaTest::TearDown();
			}

			// Sums up each map as "name @ filepath : defaultScript" in the order of the manager's
			// array, so one comparison covers names, folders, scripts and sorting.
			darray<dstr> mapNames() const
			{
				darray<dstr> names;
				for (game::Map* map : this->manager->maps)
				{
					names.add(map->name + " @ " + map->filepath + " : " + map->defaultScript);
				}
				return names;
			}

			// Leaves out the "Loading: " progress lines, so that tests compare only the messages
			// about what was found or skipped.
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
		};
	} // namespace

	TEST_F(DataManagerTest, FilesOnlyMapsFolderNamesMapsAfterTheirFilesInSortedOrder)
	{
		// The stored name differs from the file name on purpose: the map must come out as "b", and
		// a lookup by "stored name" must fail.
		folder.write("data/maps/b.svx", xmlMap("stored name", "xml.lua"));
		folder.write("data/maps/a.sv3", binaryMap("other", "binary.lua"));
		// The same map in the other form: the binary one is read, once.
		folder.write("data/maps/a.svx", xmlMap("other", "xml.lua"));
		folder.write("data/maps/notes.txt", "not a map");
		this->clearLog();

		ASSERT_TRUE(this->manager->load());

		EXPECT_FALSE(this->manager->useSeparateMapDirectories);
		EXPECT_THAT(this->mapNames(), ElementsAre("a @ maps : binary.lua", "b @ maps : xml.lua"));
		// A superset check, because the same tag may also carry messages about definition files
		// this test does not write.
		EXPECT_THAT(this->linesWithTag("data"), ::testing::IsSupersetOf({dstr("WARNING: Map 'a' was already loaded, 'a.svx' is skipped!"),
		                                                                 dstr("WARNING: Map 'notes.txt' could not be loaded!")}));
		EXPECT_EQ(this->manager->findMap("b"), this->manager->maps[1]);
		EXPECT_EQ(this->manager->findMap("stored name"), nullptr);
	}

	// With one folder per map the folder gives the name and becomes part of the file path:
	// kitchen/map.svx turns into map "kitchen" at "maps/kitchen", and the stored name is ignored.
	TEST_F(DataManagerTest, FolderPerMapTakesFolderNamesAndWarnsAboutAFolderWithoutMap)
	{
		folder.write("data/maps/kitchen/map.svx", xmlMap("stored", "start.lua"));
		folder.write("data/maps/kitchen/start.lua", "-- beside the map");
		// Relative to the working directory, so this has to be the same place the folder helper
		// writes its "data" tree to.
		std::filesystem::create_directories("data/maps/empty");
		this->clearLog();

		ASSERT_TRUE(this->manager->load());

		EXPECT_TRUE(this->manager->useSeparateMapDirectories);
		EXPECT_THAT(this->mapNames(), ElementsAre("kitchen @ maps/kitchen : start.lua"));
		darray<dstr> mapWarnings;
		for (const dstr& line : this->linesWithTag("data"))
		{
			// Narrows the "data" lines to those about maps, so that the exact comparison below is
			// not upset by messages about other definitions.
			if (line.contains("Map"))
			{
				mapWarnings.add(line);
			}
		}
		EXPECT_THAT(mapWarnings, ElementsAre("WARNING: Map directory 'empty' does not have a map definition!"));
	}

	TEST_F(DataManagerTest, DefinitionFoldersAreReadInSortedOrderAndLookedUpByKind)
	{
		// Written in reverse order on purpose. Reading a.svx before b.svx gives "first", "second",
		// "second", so index 1 comes from a.svx and index 2 from b.svx.
		folder.write("data/database/frame_animations/b.svx", xmlDefinitions("tarvos::data::FrameAnimation", {"second"}));
		folder.write("data/database/frame_animations/a.svx", xmlDefinitions("tarvos::data::FrameAnimation", {"first", "second"}));
		// A kind of definition can also be a single file instead of a folder, as here and for the
		// interactables.
		folder.write("data/database/map_objects.svx", xmlDefinitions("tarvos::data::MapObject", {"cook", "pan"}));
		folder.write("data/database/interactables.svx", xmlDefinitions("tarvos::data::Interactable", {"door"}));

		ASSERT_TRUE(this->manager->load());

		ASSERT_EQ(this->manager->frameAnimations.size(), 3);
		EXPECT_EQ(this->manager->frameAnimations[0]->name, "first");
		// Names need not be unique: the first one wins.
		EXPECT_EQ(this->manager->findFrameAnimation("second"), this->manager->frameAnimations[1]);
		EXPECT_THAT(this->manager->particleAnimations, IsEmpty());
		EXPECT_EQ(this->manager->findTypedMapObject("MapObject", "pan"), this->manager->mapObjects[1]);
		EXPECT_EQ(this->manager->findTypedMapObject("Interactable", "door"), this->manager->interactables[0]);
		// The kind picks the array that is searched: "cook" exists, but as a MapObject, and an
		// unknown kind such as "Customer" finds nothing.
		EXPECT_EQ(this->manager->findTypedMapObject("Interactable", "cook"), nullptr);
		EXPECT_EQ(this->manager->findTypedMapObject("Customer", "door"), nullptr);
		EXPECT_EQ(this->manager->findMapObject("door"), nullptr);
		EXPECT_EQ(this->manager->findInteractable("door"), this->manager->interactables[0]);
		// No maps folder was written at all; loading still succeeds, with an empty list and the
		// flag off.
		EXPECT_FALSE(this->manager->useSeparateMapDirectories);
		EXPECT_THAT(this->manager->maps, IsEmpty());
	}

	TEST_F(DataManagerTest, EachMapGetsItsOwnLuaTableAndNeverReplacesAnotherGlobal)
	{
		// Only the last extension is cut off, leaving "Level 1.a". In the table name the space and
		// the dot become underscores, so this map gets Level_1_a, while "x y" and "x.y" both end
		// up at x_y.
		folder.write("data/maps/Level 1.a.svx", xmlMap("", ""));
		folder.write("data/maps/string.svx", xmlMap("", ""));
		folder.write("data/maps/x y.svx", xmlMap("", ""));
		folder.write("data/maps/x.y.svx", xmlMap("", ""));
		// A global that the table name would hit if it were cut at the dot; it must keep its
		// value.
		ASSERT_EQ(this->run("Level_1 = 'not touched'"), "");
		this->clearLog();

		ASSERT_TRUE(this->manager->load());

		EXPECT_THAT(this->mapNames(), ElementsAre("Level 1.a @ maps : ", "x y @ maps : ", "x.y @ maps : "));
		// Reading through a map's table reaches the globals, while writing stays inside it: own is
		// set in Level_1_a and remains nil outside. The string library must still work and must
		// not have been given a metatable.
		this->expectCases({
		    {"type(Level_1_a)", "table"},
		    {"Level_1_a.string == string", "true"},
		    {"do Level_1_a.own = 1 return own end", "nil"},
		    {"string.format('%d', 7)", "7"},
		    {"getmetatable(string)", "nil"},
		    {"type(x_y)", "table"},
		    {"Level_1", "not touched"},
		});
		EXPECT_THAT(this->tarvosLines(),
		            ElementsAre("ERROR: Map 'string' is skipped, its Lua table 'string' would replace an existing global!",
		                        "WARNING: Map 'x.y' shares its Lua table 'x_y' with map 'x y'!"));
	}

	// A data reload: a second manager on the same Lua state loads the same maps and keeps their tables.
	TEST_F(DataManagerTest, ASecondManagerOnTheSameLuaStateKeepsEveryMapAndItsTable)
	{
		folder.write("data/maps/kitchen/map.svx", xmlMap("", "start.lua"));
		folder.write("data/maps/cellar/map.svx", xmlMap("", ""));
		folder.write("data/maps/string/map.svx", xmlMap("", ""));
		ASSERT_TRUE(this->manager->load());
		// Leaves a mark in the map's table, by which the second load can be shown to have kept it
		// instead of creating a new one.
		ASSERT_EQ(this->run("kitchen.kept = 'from the first load'"), "");
		ASSERT_EQ(this->run("cellar = 'taken over by a script'"), "");
		this->clearLog();

		// The first manager is still alive here, so both hold a map named "kitchen" at the same
		// time.
		DataManager second("data", "database");
		ASSERT_TRUE(second.load());

		darray<dstr> names;
		for (game::Map* map : second.maps)
		{
			names.add(map->name);
		}
		// The cellar's global is no map table any more; "string" never was one.
		EXPECT_THAT(names, ElementsAre("kitchen"));
		// The map objects are separate, one per manager; only the Lua table is shared between
		// them.
		EXPECT_NE(second.findMap("kitchen"), this->manager->findMap("kitchen"));
		this->expectCases({
		    {"kitchen.kept", "from the first load"},
		    {"kitchen.string == string", "true"},
		    {"cellar", "taken over by a script"},
		    {"getmetatable(string)", "nil"},
		});
		EXPECT_THAT(this->tarvosLines(),
		            ElementsAre("ERROR: Map 'cellar' is skipped, its Lua table 'cellar' would replace an existing global!",
		                        "ERROR: Map 'string' is skipped, its Lua table 'string' would replace an existing global!"));
		// After the scene cleared it the table is the map's still.
		ASSERT_TRUE(bindra::clearEnvironment("kitchen"));
		// Clearing empties the table but must not cost it its standing as a map table, or this
		// load would refuse "kitchen" as a foreign global.
		DataManager third("data", "database");
		ASSERT_TRUE(third.load());
		EXPECT_NE(third.findMap("kitchen"), nullptr);
	}

	TEST_F(DataManagerTest, LuaClassGivesNewArraysAndObjectsUnderTheirOwnClasses)
	{
		folder.write("data/database/interactables.svx", xmlDefinitions("tarvos::data::Interactable", {"door"}));
		folder.write("data/database/map_objects.svx", xmlDefinitions("tarvos::data::MapObject", {"cook"}));
		folder.write("data/maps/kitchen/map.svx", xmlMap("", ""));
		ASSERT_TRUE(this->manager->load());
		// Makes the manager reachable from the expressions below as dm; lua_setglobal also takes
		// the pushed value off the stack again.
		bindra::pushObject(bindra::L, this->manager.get());
		lua_setglobal(bindra::L, "dm");

		// Each read of dm.maps gives a new Lua table, so two reads are unequal and removing an
		// entry from one leaves the manager's list at length 1. Objects come out under their own
		// class, as their tostring() shows.
		this->expectCases({
		    {"dm.maps_path", "maps"},
		    {"dm.use_separate_map_directories", "true"},
		    {"#dm.maps", "1"},
		    {"dm.maps ~= dm.maps", "true"},
		    {"do local maps = dm.maps maps[1] = nil return #dm.maps end", "1"},
		    {"#dm.frame_animations", "0"},
		    {"tostring(dm.interactables[1])", "<tarvos.data.Interactable 'door'>"},
		    {"tostring(dm.map_objects[1])", "<tarvos.data.MapObject 'cook'>"},
		    {"tostring(dm:findTypedMapObject('Interactable', 'door'))", "<tarvos.data.Interactable 'door'>"},
		    {"dm:findTypedMapObject('MapObject', 'door')", "nil"},
		    {"dm:findMapObject('door')", "nil"},
		    {"dm:findMap('nowhere')", "nil"},
		    {"dm:findMap('kitchen') ~= nil", "true"},
		    {"dm.loaded", "false"},
		});
	}
} // namespace tarvos::test
