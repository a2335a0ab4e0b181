/*
 * Adds stations, plain objects and upgradables to a map by hand and checks that what the map knows
 * about them stays in step. The typed lists and the player pointer must follow when objects are
 * added, removed, reset or destroyed. The profile tests write raw strings and read levels and
 * group indices back from them. The last test lets an upgradable build its objects on a real map,
 * with a factory registered just for that step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/game/Upgradable.h"
#include "support/Kitchen.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/MapObjectGroup.h"
#include "tarvos/tarvos.h"

// The level map's share here: typed lists kept with the object list, the player, the profile's
// upgradable levels, and the upgradables building their level objects on it.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class LevelMapTest : public KitchenTest
		{
		};

		TEST_F(LevelMapTest, AddingAndRemovingKeepsEachKindInItsLists)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			game::MapItemGenerator* counter = this->addGenerator("counter", "deli_counter");
			game::MapItemProcessor* pot = this->addProcessor("pot", "pot");
			auto* oven = new game::Upgradable();
			oven->id = "oven";
			this->map->addMapObject(oven);

			// A station is listed twice, among all stations in order of adding and in the list of
			// its own kind. The oven is not a station and appears only among the upgradables.
			EXPECT_THAT(this->map->getMapItemBases(), ElementsAre(crate, counter, pot));
			EXPECT_THAT(this->map->getMapItems(), ElementsAre(crate));
			EXPECT_THAT(this->map->getMapItemGenerators(), ElementsAre(counter));
			EXPECT_THAT(this->map->getMapItemProcessors(), ElementsAre(pot));
			EXPECT_THAT(this->map->getUpgradables(), ElementsAre(oven));

			this->map->removeMapObject(counter);
			// The map has let go of the counter without deleting it, so the test must.
			delete counter;
			EXPECT_THAT(this->map->getMapItemBases(), ElementsAre(crate, pot));
			EXPECT_THAT(this->map->getMapItemGenerators(), IsEmpty());
		}

		TEST_F(LevelMapTest, ResetEmptiesEverythingButTheItemSetLevels)
		{
			this->addMapItem("crate", "bread_crate");
			auto* cook = new tarvos::game::MapObject();
			cook->id = "cook";
			this->map->addMapObject(cook);
			// A plain pointer beside the object list. Both reset and the destruction pass have to
			// clear it, or it would point at a deleted object.
			this->map->player = cook;
			this->map->currentItemSetLevels["sandwiches"] = 1;

			this->map->reset();

			EXPECT_EQ(this->map->player, nullptr);
			EXPECT_THAT(this->map->getMapItemBases(), IsEmpty());
			EXPECT_THAT(this->map->getMapItems(), IsEmpty());
			EXPECT_EQ(this->map->currentItemSetLevels.at("sandwiches"), 1);
		}

		TEST_F(LevelMapTest, ThePlayerQueuedForDestructionIsGoneAfterThePass)
		{
			auto* cook = new tarvos::game::MapObject();
			cook->id = "cook";
			this->map->addMapObject(cook);
			this->map->player = cook;
			// Setting the flag deletes nothing by itself; the object goes when the map runs its
			// destruction pass.
			cook->destructionQueued = true;

			this->map->destroyQueuedMapObjects();

			EXPECT_EQ(this->map->player, nullptr);
			EXPECT_EQ(this->map->getMapObject("cook"), nullptr);
		}

		TEST_F(LevelMapTest, UpgradableLevelsAndGroupIndicesComeFromTheProfile)
		{
			auto* oven = new game::Upgradable();
			oven->id = "oven";
			this->map->addMapObject(oven);
			EXPECT_EQ(this->map->loadUpgradableLevel(oven), 0);
			// Tabs separate keys and values in turn. The key joins map and object id, so on the
			// map Kitchen the oven reads 2, and the entry for Cellar is passed over.
			this->profile->values["UpgradableLevels"] = "Kitchen|oven\t2\tCellar|oven\t1";
			EXPECT_EQ(this->map->loadUpgradableLevel(oven), 2);
			// Set names and group indices alternate in the same way. The 3 stored for "empty" is
			// ignored because that set has no groups.
			this->profile->values["ItemSetGroups"] = "sandwiches\t1\tempty\t3";
			EXPECT_EQ(game::Map::loadItemSetGroupIndex(this->data.findItemSet("sandwiches")), 1);
			// A set without groups has no group to choose: 0, logged.
			EXPECT_EQ(game::Map::loadItemSetGroupIndex(this->data.findItemSet("empty")), 0);
			EXPECT_EQ(this->keldaLines().size(), 1u);
		}

		TEST_F(LevelMapTest, AnUpgradableBuildsItsLevelObjectsIntoItsGroupOnTheRunningMap)
		{
			// Level objects are made through the factory registered for their type name. This one
			// accepts a missing definition and then returns a bare object.
			tarvos::registerMapObjectFactory("MapObject",
			                                 [](tarvos::data::MapObject* definition) -> tarvos::game::MapObject*
			                                 {
				                                 auto* made = new tarvos::game::MapObject();
				                                 if (definition != nullptr)
				                                 {
					                                 made->setDataObject(definition);
				                                 }
				                                 return made;
			                                 });
			auto* oven = new game::Upgradable();
			oven->id = "oven";
			this->map->addMapObject(oven);

			oven->setDataObject(this->data.findUpgradable("oven"));
			oven->_updateReferences();
			// Unregistered before the checks, since a failing ASSERT leaves the test at once and
			// would keep the factory registered for later tests.
			tarvos::unregisterMapObjectFactory("MapObject");

			// Level 0 shows a door and a light; level 2 a door.
			EXPECT_EQ(this->map->getMapObjects().size(), 4);
			tarvos::game::MapObjectGroup* group = this->map->getMapObjectGroup(oven);
			ASSERT_NE(group, nullptr);
			// The group counts the oven itself along with its three level objects.
			EXPECT_EQ(group->mapObjects.size(), 4);
			EXPECT_EQ(oven->level, 0);
			this->state->_clear();
			// The pointer is dropped together with the cleared state, so nothing uses the map
			// through it afterwards.
			this->map = nullptr;
		}
	} // namespace
} // namespace kelda::test
