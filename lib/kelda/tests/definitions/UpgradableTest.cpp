/*
 * Checks upgradables with their nested levels and objects: names, member order and defaults on
 * fresh instances, then the values of loaded definitions, then a clone. The nested lists are
 * reached by index, so their order in the data matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelda/data/Upgradable.h"
#include "support/Definitions.h"
#include "support/Members.h"

namespace kelda::test
{
	TEST(UpgradableDefinitionMembersTest, NamesDefaultsAndMemberOrder)
	{
		data::Upgradable upgradable;
		EXPECT_EQ(upgradable.getClassName(), "kelda::data::Upgradable");
		EXPECT_EQ(upgradable.getLuaClassName(), "kelda.data.Upgradable");
		EXPECT_EQ(memberNames(upgradable), interactableMembers() + darray<dstr>{"levels"});
		data::Upgradable::Level level;
		EXPECT_EQ(level.getClassName(), "kelda::data::Upgradable::Level");
		// Only the upgradable has a Lua name of its own; levels and their objects answer with the
		// base class.
		EXPECT_EQ(level.getLuaClassName(), "tarvos.data.Base");
		EXPECT_EQ(memberNames(level), (darray<dstr>{"name", "price", "boostItemProcessingSpeed", "boostItemOverprocessingSpeed",
		                                            "boostBonusScore", "boostCustomerWaitingSpeed", "objects"}));
		// A level without a price in its file therefore costs 100, as the "better" level does
		// below.
		EXPECT_EQ(level.price, 100);
		data::Upgradable::Level::Object object;
		EXPECT_EQ(object.getClassName(), "kelda::data::Upgradable::Level::Object");
		EXPECT_EQ(object.getLuaClassName(), "tarvos.data.Base");
		EXPECT_EQ(memberNames(object), (darray<dstr>{"name", "imageName", "mapPositionOffset", "offsetZ"}));
		EXPECT_EQ(object.mapPositionOffset, ludra::Position2(0, 0));
		EXPECT_EQ(object.offsetZ, 0);
	}

	TEST_F(DefinitionsTest, UpgradablesFromTheirFiles)
	{
		EXPECT_EQ(namesOf(data.upgradables), (darray<dstr>{"oven", "plant"}));
		const data::Upgradable& oven = *data.findUpgradable("oven");
		ASSERT_EQ(oven.levels.size(), 3);
		struct Case
		{
			const char* name;
			int price;
			float processing;
			float overprocessing;
			int bonus;
			float waiting;
			int objects;
		};
		// The middle level has neither price nor boosts in its file.
		const Case cases[] = {
		    {"basic", 0, 1.0f, 1.0f, 0, 1.0f, 2},
		    {"better", 100, 1.25f, 1.0f, 0, 1.0f, 0},
		    {"best", 300, 1.0f, 0.5f, 7, 0.9f, 1},
		};
		// The table and the levels are walked in step. The size asserted above keeps the index
		// valid, and the first row shows that a price of zero is kept and not replaced by the
		// default of 100.
		for (int i = 0; i < 3; ++i)
		{
			const Case& c = cases[i];
			const data::Upgradable::Level& level = *oven.levels[i];
			EXPECT_EQ(level.name, c.name);
			EXPECT_EQ(level.price, c.price) << c.name;
			EXPECT_EQ(level.boostItemProcessingSpeed, c.processing) << c.name;
			EXPECT_EQ(level.boostItemOverprocessingSpeed, c.overprocessing) << c.name;
			EXPECT_EQ(level.boostBonusScore, c.bonus) << c.name;
			EXPECT_EQ(level.boostCustomerWaitingSpeed, c.waiting) << c.name;
			EXPECT_EQ(level.objects.size(), c.objects) << c.name;
		}
		const data::Upgradable::Level::Object& door = *oven.levels[0]->objects[0];
		EXPECT_EQ(door.name, "oven_door");
		EXPECT_EQ(door.imageName, "door_1.png");
		EXPECT_EQ(door.mapPositionOffset, ludra::Position2(1, 0));
		EXPECT_EQ(door.offsetZ, 2);
		// Without offsetZ in the file.
		EXPECT_EQ(oven.levels[0]->objects[1]->offsetZ, 0);
		EXPECT_EQ(oven.levels[0]->objects[1]->mapPositionOffset, ludra::Position2(0, -1));
		EXPECT_EQ(oven.levels[2]->objects[0]->mapPositionOffset, ludra::Position2(2, 1));
		// An upgradable without levels is still loaded and found.
		EXPECT_EQ(data.findUpgradable("plant")->levels.size(), 0);
	}

	TEST_F(DefinitionsTest, AnUpgradableCopiesItsLevelsThroughTheBinaryForm)
	{
		std::unique_ptr<strova::Serializable> copy(data.findUpgradable("oven")->clone());
		auto* oven = dynamic_cast<data::Upgradable*>(copy.get());
		ASSERT_NE(oven, nullptr);
		ASSERT_EQ(oven->levels.size(), 3);
		// Both values differ from their defaults, 100 for a price and 0 for offsetZ, so the copy
		// has to carry the data through two nested lists.
		EXPECT_EQ(oven->levels[2]->price, 300);
		EXPECT_EQ(oven->levels[2]->objects[0]->offsetZ, -4);
	}
} // namespace kelda::test
