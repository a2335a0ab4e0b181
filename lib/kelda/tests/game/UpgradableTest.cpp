#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Stream.h"
#include "kelda/game/Upgradable.h"
#include "strova/strova.h"
#include "support/Definitions.h"
#include "support/FakeLevelMap.h"
#include "support/Members.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	namespace
	{
		using tarvos::game::MapObject;
		using ::testing::Each;
		using ::testing::ElementsAre;
		using ::testing::UnorderedElementsAreArray;

		class UpgradableTest : public DefinitionsTest
		{
		protected:
			// Declared before the oven and so destroyed after it, which keeps the oven's map
			// pointer valid to the end.
			FakeLevelMap map;
			game::Upgradable oven;

			void SetUp() override
			{
				DefinitionsTest::SetUp();
				// The oven knows the map but is not added to its object list, so the list holds
				// level objects only.
				oven._setMap(&map);
				oven.id = "oven_1";
				// Level objects are placed relative to this point; the expected positions below
				// are offsets from 10, 20.
				oven.setMapPosition(ludra::Position2(10, 20));
			}

			// Both steps are needed in this order: the first binds the definition, the second
			// builds from it.
			void build(data::Upgradable* definition)
			{
				oven.setDataObject(definition);
				oven._updateReferences();
			}

			// Every level object, record by record.
			darray<MapObject*> levelObjects() const
			{
				darray<MapObject*> objects;
				for (const game::Upgradable::Level* record : oven.levels)
				{
					// Appends the whole list of one record, so an empty record adds nothing and
					// the indices run on across levels.
					objects.add(record->objects);
				}
				return objects;
			}

			// "v" or "-" per level object, records separated by "|".
			dstr visibility() const
			{
				dstr text;
				for (int i = 0; i < oven.levels.size(); ++i)
				{
					// The separator goes before each record except the first, so an empty record
					// still shows. Two visible objects, an empty level and a hidden object read
					// "vv||-".
					text += i > 0 ? "|" : "";
					for (const MapObject* object : oven.levels[i]->objects)
					{
						text += object->visible ? "v" : "-";
					}
				}
				return text;
			}
		};
	} // namespace

	TEST(UpgradableMembersTest, NamesCreatorsAndMemberOrder)
	{
		game::Upgradable upgradable;
		EXPECT_EQ(upgradable.getClassName(), "kelda::game::Upgradable");
		EXPECT_EQ(upgradable.getTypeName(), "kelda::game::Upgradable");
		EXPECT_EQ(upgradable.getLuaClassName(), "kelda.game.Upgradable");
		EXPECT_EQ(upgradable.getLuaMetatableName(), "kelda.game.Upgradable.__class_metatable");
		tarvos::game::Interactable interactable;
		// The inherited members come first and the two new ones follow, levels before level.
		EXPECT_EQ(memberNames(upgradable), memberNames(interactable) + darray<dstr>({"levels", "level"}));
		EXPECT_EQ(upgradable.level, 0);
		EXPECT_EQ(upgradable.levels.size(), 0);
		game::Upgradable::Level record;
		EXPECT_EQ(record.getClassName(), "kelda::game::Upgradable::Level");
		// The record has its own class name but keeps the type name of its base, so the two cannot
		// be used in place of each other.
		EXPECT_EQ(record.getTypeName(), "tarvos::game::Base");
		EXPECT_EQ(memberNames(record), (darray<dstr>{"dataName", "objects"}));
		for (const char* name : {"kelda::game::Upgradable", "kelda::game::Upgradable::Level"})
		{
			// Creation by name has to give the exact class back; the caller owns the result.
			std::unique_ptr<strova::Serializable> created(strova::Factory::create(name));
			EXPECT_EQ(created->getClassName(), name);
		}
	}

	TEST_F(UpgradableTest, BindingSetsEveryPointerAndBuildsNothingYet)
	{
		data::Upgradable* definition = data.findUpgradable("oven");
		oven.setDataObject(definition);
		EXPECT_EQ(oven.dataName, "oven");
		// The object keeps one pointer for each layer of its class hierarchy, and all of them must
		// lead to the same definition.
		EXPECT_EQ(oven.upgradableData, definition);
		EXPECT_EQ(oven.interactableData, definition);
		EXPECT_EQ(oven.mapObjectData, definition);
		EXPECT_EQ(oven.viewableData, definition);
		EXPECT_EQ(oven.data, definition);
		EXPECT_EQ(oven.levels.size(), 0);
		// A fresh upgradable starts at 0, but binding sets -1 as long as there are no records to
		// choose from.
		EXPECT_EQ(oven.level, -1);
		EXPECT_EQ(map.mapObjects.size(), 0);
	}

	TEST_F(UpgradableTest, BuildsLevelRecordsAndObjectsFromTheDefinition)
	{
		build(data.findUpgradable("oven"));
		// Definition levels [two objects, none, one]: three records, the middle one empty.
		ASSERT_EQ(oven.levels.size(), 3);
		EXPECT_EQ(oven.levels[0]->objects.size(), 2);
		EXPECT_EQ(oven.levels[1]->objects.size(), 0);
		EXPECT_EQ(oven.levels[2]->objects.size(), 1);
		EXPECT_EQ(oven.level, 0);
		struct Case
		{
			const char* dataName;
			const char* image;
			int offsetZ;
			ludra::Position2 position;
		};
		// Offsets from 10, 20: the first door is one to the right, the light one up, and the
		// second door two right and one down.
		const Case cases[] = {
		    {"oven_door", "door_1.png", 2, {11, 20}},
		    {"oven_light", "light_1.png", 0, {10, 19}},
		    {"oven_door", "door_3.png", -4, {12, 21}},
		};
		// Flattened, the three objects belong to levels 0, 0 and 2.
		const darray<MapObject*> objects = levelObjects();
		// Must hold before the loop indexes three objects.
		ASSERT_EQ(objects.size(), 3);
		darray<dstr> ids;
		for (int i = 0; i < 3; ++i)
		{
			const MapObject& object = *objects[i];
			SCOPED_TRACE(i);
			EXPECT_EQ(object.dataName, cases[i].dataName);
			// The definition is looked up by type and name, and the object points at the shared
			// one.
			EXPECT_EQ(object.mapObjectData, data.findTypedMapObject("MapObject", cases[i].dataName));
			EXPECT_EQ(object.imageName, cases[i].image);
			EXPECT_EQ(object.offsetZ, cases[i].offsetZ);
			EXPECT_EQ(object.mapPosition, cases[i].position);
			EXPECT_EQ(object.positionCenter, mvec2((float)cases[i].position.x, (float)cases[i].position.y));
			EXPECT_EQ(object.owner, &oven);
			EXPECT_TRUE(object.mapPositionLocked);
			EXPECT_EQ(object.mapLayer, oven.mapLayer);
			EXPECT_TRUE(object.id.startsWith("mapobject_")) << object.id;
			ids.add(object.id);
		}
		// Two of the objects share a definition, yet each gets an id of its own: removing
		// duplicates still leaves three.
		EXPECT_EQ(ids.removedDuplicates().size(), 3);
		// On the map, in the upgradable's group.
		EXPECT_THAT(map.mapObjects, ElementsAre(objects[0], objects[1], objects[2]));
		// The group promises no order, unlike the object list above.
		EXPECT_THAT(map.groupOf(&oven), UnorderedElementsAreArray(objects));
		EXPECT_EQ(visibility(), "vv||-");
	}

	TEST_F(UpgradableTest, SetLevelClampsToTheRecordsAndShowsOnlyThatLevel)
	{
		build(data.findUpgradable("oven"));
		struct Case
		{
			int value;
			int level;
			const char* shown;
		};
		// Three records allow 0 to 2, so 5 becomes 2 and -3 becomes 0. Level 1 is valid although
		// it has no objects, and then nothing is shown.
		const Case cases[] = {
		    {5, 2, "--||v"}, {1, 1, "--||-"}, {-3, 0, "vv||-"}, {2, 2, "--||v"}, {0, 0, "vv||-"},
		};
		for (const Case& c : cases)
		{
			oven.setLevel(c.value);
			EXPECT_EQ(oven.level, c.level) << c.value;
			EXPECT_EQ(visibility(), c.shown) << c.value;
		}
		// An object queued for destruction stays hidden at its level.
		oven.levels[0]->objects[1]->destructionQueued = true;
		// The level is 0 already, so the call has to go over the visibility even when the number
		// does not change.
		oven.setLevel(0);
		EXPECT_EQ(visibility(), "v-||-");
	}

	TEST_F(UpgradableTest, RecordsStopAtTheLastLevelWithObjects)
	{
		data::Upgradable definition;
		definition.name = "shelf";
		definition.levels.add(new data::Upgradable::Level());
		definition.levels[0]->objects.add(new data::Upgradable::Level::Object());
		definition.levels[0]->objects[0]->name = "oven_light";
		definition.levels.add(new data::Upgradable::Level());
		// This level has a price but no objects, so it gets no record at the end of the list. An
		// empty level between filled ones does keep its record, as in the oven.
		definition.levels[1]->price = 250;
		build(&definition);
		EXPECT_EQ(oven.levels.size(), 1);
		// With one record the highest level is 0, so asking for 1 stays at 0.
		oven.setLevel(1);
		EXPECT_EQ(oven.level, 0);
		// Prices still count every definition level.
		EXPECT_EQ(oven.getLevelPrice(1), 250);
		EXPECT_EQ(oven.getLevelPrice(2), 0);
	}

	TEST_F(UpgradableTest, LevelPrices)
	{
		build(data.findUpgradable("oven"));
		// A price is read for the exact level asked for and is not clamped: 3, -1 and 1000 lie
		// outside the definition and cost 0.
		const int prices[][2] = {{0, 0}, {1, 100}, {2, 300}, {3, 0}, {-1, 0}, {1000, 0}};
		for (const auto& [value, price] : prices)
		{
			EXPECT_EQ(oven.getLevelPrice(value), price) << value;
		}
		// Without a definition there is no level list to look into, and the price must still come
		// back as 0.
		game::Upgradable unbound;
		EXPECT_EQ(unbound.getLevelPrice(0), 0);
	}

	TEST_F(UpgradableTest, WithoutLevelRecordsTheLevelIsMinusOneAndStaysSo)
	{
		build(data.findUpgradable("plant"));
		EXPECT_EQ(oven.levels.size(), 0);
		EXPECT_EQ(oven.level, -1);
		// With no records there is nothing to clamp to, so a value above, at or below 0 leaves -1
		// in place.
		for (int value : {2, 0, -3})
		{
			oven.setLevel(value);
			EXPECT_EQ(oven.level, -1) << value;
		}
		EXPECT_EQ(oven.getLevelPrice(-1), 0);
		EXPECT_EQ(oven.getLevelPrice(0), 0);
		EXPECT_EQ(map.mapObjects.size(), 0);
		// Having no levels to build is a normal case and logs nothing.
		EXPECT_EQ(keldaLines().size(), 0u);
	}

	TEST_F(UpgradableTest, ARebuildReplacesTheObjectsAndReleasesThePointerState)
	{
		build(data.findUpgradable("oven"));
		oven.setLevel(2);
		// Stands for an object outside the upgradable, so a pointer to it shows what a rebuild
		// releases beyond its own objects.
		MapObject other;
		// Which level object (its index, -1: another object) is hovered, pushed and selected before the
		// rebuild, and what stays: "h", "p", "s" for each pointer that still points at the same object.
		struct Case
		{
			int hovered;
			int pushed;
			int selected;
			const char* kept;
		};
		// In the first case only the hover is on a level object, yet push and selection are
		// released too, although they point elsewhere. In the last case no level object is
		// involved and all three stay.
		const Case cases[] = {
		    // Hovered: hover, push and selection all go.
		    {0, -1, -1, ""},
		    // Selected or pushed: push and selection go, the hover stays.
		    {-1, -1, 2, "h"},
		    {-1, 1, -1, "h"},
		    {-1, -1, -1, "hps"},
		};
		for (const Case& c : cases)
		{
			// Taken anew in each round, because the round before has replaced the objects.
			const darray<MapObject*> before = levelObjects();
			ASSERT_EQ(before.size(), 3);
			auto pick = [&](int index) { return index < 0 ? &other : before[index]; };
			map.hovered = pick(c.hovered);
			map.pushed = pick(c.pushed);
			map.selected = pick(c.selected);
			oven._resolveDataObject();
			const dstr kept =
			    dstr(map.hovered != nullptr ? "h" : "") + (map.pushed != nullptr ? "p" : "") + (map.selected != nullptr ? "s" : "");
			EXPECT_EQ(kept, c.kept) << c.hovered << " " << c.pushed << " " << c.selected;
			// The old objects are only queued, not deleted, so they can still be read here. They
			// are already hidden and have lost their owner.
			for (const MapObject* object : before)
			{
				EXPECT_TRUE(object->destructionQueued);
				EXPECT_FALSE(object->visible);
				EXPECT_EQ(object->owner, nullptr);
			}
			const darray<MapObject*> after = levelObjects();
			ASSERT_EQ(after.size(), 3);
			for (const MapObject* object : after)
			{
				EXPECT_FALSE(object->destructionQueued);
				for (const MapObject* old : before)
				{
					EXPECT_NE(object, old);
					// New ids matter because the old objects are not yet gone when the new ones
					// join the map.
					EXPECT_NE(object->id, old->id);
				}
			}
			// The level survives the rebuild.
			EXPECT_EQ(oven.level, 2);
			EXPECT_EQ(visibility(), "--||v");
		}
	}

	TEST_F(UpgradableTest, AfterASaveRoundTripTheLoadedLevelIsApplied)
	{
		build(data.findUpgradable("oven"));
		oven.setLevel(2);
		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &oven));
		// Back to the start, since reading goes on from where writing stopped.
		stream.rewind();
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		// Reading returns the base type; the cast checks that the upgradable class came back, and
		// the pointer takes ownership.
		std::unique_ptr<game::Upgradable> loaded(dynamic_cast<game::Upgradable*>(read));
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->level, 2);
		ASSERT_EQ(loaded->levels.size(), 3);
		// The objects of the levels are the level map's: saved without it, the places come back empty.
		for (game::Upgradable::Level* record : loaded->levels)
		{
			EXPECT_THAT(record->objects, Each(nullptr));
		}
		// A loaded map points its objects back at itself before it resolves them.
		loaded->_setMap(&map);
		// Finds the definition again by the saved data name and rebuilds. It has to cope with the
		// null places in the records and must keep the loaded level of 2.
		loaded->_resolveDataObject();
		EXPECT_EQ(loaded->upgradableData, data.findUpgradable("oven"));
		EXPECT_EQ(loaded->level, 2);
		ASSERT_EQ(loaded->levels.size(), 3);
		ASSERT_NE(loaded->levels[2]->objects[0], nullptr);
		EXPECT_EQ(loaded->levels[2]->objects[0]->imageName, "door_3.png");
		EXPECT_TRUE(loaded->levels[2]->objects[0]->visible);
		EXPECT_FALSE(loaded->levels[0]->objects[0]->visible);
	}

	TEST_F(UpgradableTest, WithoutAGroupNoObjectIsMade)
	{
		// On no level map there is no group to join.
		oven._setMap(nullptr);
		build(data.findUpgradable("oven"));
		EXPECT_EQ(oven.levels.size(), 0);
		EXPECT_EQ(oven.level, -1);
		EXPECT_EQ(map.mapObjects.size(), 0);
		// One line for each of the three objects in the definition: a failure does not stop the
		// build at the first one.
		ASSERT_EQ(keldaLines().size(), 3u);
		EXPECT_EQ(keldaLines()[0], "ERROR: Cannot register object 'oven_1' in a group!");
	}

	TEST_F(UpgradableTest, AnUnknownDefinitionLeavesNothingToShow)
	{
		oven.dataName = "gone";
		// The name is resolved directly, without binding, as happens after a load. A failed lookup
		// has to clear the pointers and leave the level at -1.
		oven._resolveDataObject();
		EXPECT_EQ(oven.upgradableData, nullptr);
		EXPECT_EQ(oven.data, nullptr);
		EXPECT_EQ(oven.levels.size(), 0);
		EXPECT_EQ(oven.level, -1);
		EXPECT_EQ(oven.getLevelPrice(0), 0);
	}

	TEST_F(UpgradableTest, AnEntryWithoutAMapObjectDefinitionStillShows)
	{
		data::Upgradable definition;
		definition.name = "lamp";
		definition.levels.add(new data::Upgradable::Level());
		definition.levels[0]->objects.add(new data::Upgradable::Level::Object());
		// No map object definition has this name, so the image can only come from the level entry
		// itself.
		definition.levels[0]->objects[0]->name = "no_such_object";
		definition.levels[0]->objects[0]->imageName = "lamp.png";
		build(&definition);
		ASSERT_EQ(levelObjects().size(), 1);
		EXPECT_EQ(levelObjects()[0]->dataName, "");
		EXPECT_EQ(levelObjects()[0]->imageName, "lamp.png");
		EXPECT_TRUE(levelObjects()[0]->visible);
	}

	namespace
	{
		// Only its address matters to the test below, which never has it make an object.
		MapObject* realFactory(tarvos::data::MapObject*)
		{
			return nullptr;
		}
	} // namespace

	// The stand-in map lives for one test; what the game had installed before must work again after it,
	// or a later test in the same process loads a level without its plain map objects (the cook).
	TEST(FakeLevelMapTest, PutsBackTheFactoryItReplaced)
	{
		auto savedFactory = tarvos::mapObjectFactories.find("MapObject");
		// The value is copied out, because replacing and erasing the entry below would take it
		// away.
		tarvos::MapObjectFactory outer = savedFactory != tarvos::mapObjectFactories.end() ? savedFactory->second : nullptr;
		tarvos::mapObjectFactories["MapObject"] = &realFactory;
		{
			FakeLevelMap map;
			EXPECT_NE(tarvos::mapObjectFactories["MapObject"], &realFactory);
		}
		EXPECT_EQ(tarvos::mapObjectFactories["MapObject"], &realFactory);

		tarvos::mapObjectFactories.erase("MapObject");
		// Put back only if there was one, so that no entry with a null factory stays in the table.
		if (outer != nullptr)
		{
			tarvos::mapObjectFactories["MapObject"] = outer;
		}
	}
} // namespace kelda::test
