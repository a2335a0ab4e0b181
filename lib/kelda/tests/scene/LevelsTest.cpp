/*
 * Runs a checkpoint scene over four levels and checks which checkpoint images are visible after
 * setup for a profile with two solved levels. The derived scene turns level names into image names
 * and supplies the level menu, while the fixture writes the layout those names are looked up in.
 * Names in the layout and in the naming method have to agree, or a solved level finds no image to
 * show.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelda/menu/Levels.h"
#include "kelda/scene/Levels.h"
#include "support/MenuWorld.h"
#include "vessaui/Object.h"

namespace kelda::test
{
	namespace
	{
		class PlainLevels : public menu::Levels
		{
		public:
			explicit PlainLevels(vantor::Context* owner) : menu::Levels(owner, "") {}

		protected:
			dstr _getLevelButtonName(const dstr& levelName) override { return "button_" + levelName; }
		};

		// The game's naming of the checkpoints.
		class TestLevelMap : public scene::Levels
		{
		public:
			TestLevelMap() : scene::Levels("level_map") {}
			vantor::scene::Base* recreate() override { return new TestLevelMap(); }

		protected:
			// Level "second" gives "region_second_checkpoint", the spelling the layout in SetUp
			// uses.
			dstr _getCheckpointName(const dstr& levelName) override { return "region_" + levelName + "_checkpoint"; }
			menu::Levels* _createLevelsMenu() override
			{
				auto* result = new PlainLevels(this);
				// The scene's list has to hold the menu exactly once, since the test expects a
				// size of 1.
				this->menus.add(result);
				return result;
			}
		};

		class LevelMapSceneTest : public MenuWorldTest
		{
		protected:
			void SetUp() override
			{
				MenuWorldTest::SetUp();
				// The starting visibilities differ on purpose: the second image is hidden and must
				// be shown, the first must stay hidden and the third must stay visible.
				writeFile("level_map.gui", R"(<?xml version="1.0" encoding="utf-8"?>
<LevelMap>
	<Container name="root" rect="0,0,800,600">
		<ImageBox name="region_first_checkpoint" rect="10,10,20,20" visible="0"/>
		<ImageBox name="region_second_checkpoint" rect="40,10,20,20" visible="0"/>
		<ImageBox name="region_third_checkpoint" rect="70,10,20,20" visible="1"/>
	</Container>
</LevelMap>
)");
				this->addLevels({"first", "second", "third", "fourth"});
			}
		};

		TEST_F(LevelMapSceneTest, TheCheckpointsOfSolvedLevelsAreShownAndTheOthersKeepTheirLayout)
		{
			// "fourth" has no checkpoint in the layout: no error.
			this->profile->setArray("LevelsSolved", {"second", "fourth"});
			TestLevelMap scene;
			scene.setup();

			ASSERT_NE(scene.getLevelsMenu(), nullptr);
			EXPECT_EQ(scene.getMenus().size(), 1);
			EXPECT_FALSE(scene.getObject("region_first_checkpoint")->isVisible());
			EXPECT_TRUE(scene.getObject("region_second_checkpoint")->isVisible());
			EXPECT_TRUE(scene.getObject("region_third_checkpoint")->isVisible()) << "an unsolved level keeps the layout's visibility";
			EXPECT_TRUE(this->keldaLines().empty());
			EXPECT_EQ(scene.getLuaClassName(), "kelda.scene.Levels");
		}
	} // namespace
} // namespace kelda::test
