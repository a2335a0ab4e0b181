#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "kelda/menu/Levels.h"
#include "kelda/scene/Game.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "support/TempDir.h"

// Continuing a level from the save the running level wrote: the level selection's resume against
// the data manager's levels and the kitchen map, through the game scene's save.
namespace kelda::test
{
	namespace
	{
		dstr member(const char* name, const char* type, const dstr& value)
		{
			return dstr("<v name=\"") + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
		}

		class ResumingLevels : public menu::Levels
		{
		public:
			ResumingLevels() : menu::Levels(nullptr, "levels") {}
			using menu::Levels::_resumeLevel;

		protected:
			dstr _getLevelButtonName(const dstr& levelName) override { return "button_" + levelName; }
		};

		class LevelResumeTest : public StartupTest
		{
		protected:
			// The fixture tree copied into a fresh working folder, which the data manager reads.
			DataDouble data;
			ludra::Profile cook{"cook"};
			ludra::SaveManager saves;

			void SetUp() override
			{
				StartupTest::SetUp();
				support::TempDir::write("data/maps/kitchen/map.svx", dorvik::File::readWhole("maps/kitchen.svx"));
				for (const char* name : {"quick", "slow"})
				{
					support::TempDir::write(("data/maps/kitchen/" + dstr(name) + "/level.svx").c_str(),
					                        "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\">" +
					                            member("timeLimit", "5", "90") + member("inventoryLimit", "5", "4") + "</Object></Strova>");
				}
				dataLookup = this->manager.get();
				ASSERT_TRUE(this->manager->load());
				ludra::profile = &this->cook;
				this->saves.path = "save/";
				ludra::saveManager = &this->saves;
				// The game publishes its one state to every layer.
				ludra::gameState = this->state.get();
				kelda::init();
			}

			void TearDown() override
			{
				ludra::saveManager = nullptr;
				ludra::gameState = nullptr;
				ludra::profile = nullptr;
				this->state.reset();
				StartupTest::TearDown();
			}

			game::MapItem* mapItem(const char* id) const
			{
				return this->state->gameMap != nullptr ? this->state->gameMap->getTypedMapObject<game::MapItem>(id) : nullptr;
			}
		};

		TEST_F(LevelResumeTest, TheSaveOfARunningLevelResumesItsLevelMapInventoryAndScore)
		{
			this->state->prepareLevel("quick");
			ASSERT_TRUE(this->state->load());
			ASSERT_TRUE(this->state->levelStarted);
			// Some play: time, points, a bread carried, the shelf half empty.
			this->state->time = 10.5f;
			auto* bread = new game::Item();
			bread->setDataObject(this->manager->findItem("bread"));
			this->state->items.add(bread);
			this->state->score = 70;
			ASSERT_NE(nullptr, this->mapItem("shelf"));
			this->mapItem("shelf")->stockCount = 1;
			const float time = this->state->time;
			ludra::SaveManager::saveGame(ludra::gameState);

			// The player went elsewhere in the meantime.
			this->state->_clear();
			this->state->prepareLevel("slow");
			ASSERT_TRUE(this->state->load());

			ResumingLevels levels;
			ASSERT_TRUE(levels._resumeLevel());

			ASSERT_NE(nullptr, this->state->level);
			EXPECT_EQ("quick", this->state->level->name);
			ASSERT_NE(nullptr, this->state->gameMap);
			EXPECT_EQ("kitchen", this->state->gameMap->name);
			EXPECT_EQ(70, this->state->score);
			EXPECT_FLOAT_EQ(time, this->state->time);
			ASSERT_EQ(1, this->state->items.size());
			EXPECT_EQ("bread", this->state->items[0]->dataName);
			EXPECT_EQ(this->manager->findItem("bread"), this->state->items[0]->itemData);
			ASSERT_NE(nullptr, this->mapItem("shelf"));
			EXPECT_EQ(1, this->mapItem("shelf")->stockCount);
			EXPECT_NE(nullptr, this->mapItem("shelf")->mapItemData) << "the definitions are found again by name";
		}
	} // namespace
} // namespace kelda::test
