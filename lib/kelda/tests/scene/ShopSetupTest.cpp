/*
 * Runs a shop scene's setup and its deletion over a level known only by name, and checks the
 * state, selection flags and map each leaves behind. The fixture writes a map and a level to disk,
 * loads them into the data manager and points the global lookups at its own objects. Each test
 * then prepares the level, hands its scene to the scene manager and calls setup. Deleting the
 * scene is a tested step too, because it loads the level again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "kelda/data/Level.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "kelda/menu/game/Shop.h"
#include "kelda/scene/Shop.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "support/MenuUiStage.h"
#include "support/MenuWorld.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The shop scene set up the way the scene manager sets it up, over a level that is not loaded yet:
// it loads the level by name, shows the level's map without the cook and starts in menu mode.
namespace kelda::test
{
	namespace
	{
		// Builds one property element of a level file: timeLimit, 5 and 90 become the name, type
		// and value attributes. The value goes in unescaped, so it must hold no quotes or markup
		// characters. Starting from a dstr makes each plus join text instead of adding to a
		// pointer.
		dstr member(const char* name, const char* type, const dstr& value)
		{
			return dstr("<v name=\"") + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
		}

		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			// Sets the current scene without running its setup. The test still deletes the scene
			// itself, and adopts null first so the manager keeps no dangling pointer.
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		class SetupShopScene : public scene::Shop
		{
		public:
			SetupShopScene() : scene::Shop("shop_scene", "", "buy_dialog")
			{
				// These three names must match the containers in the layout SetUp writes.
				this->mainObjectName = "main";
				this->mapLayersObjectName = "map_layers";
				this->overlaysObjectName = "overlays";
			}
			vantor::scene::Base* recreate() override { return new SetupShopScene(); }

		protected:
			dstr _getBorderHackName(const dstr& upgradableId, int levelIndex) override
			{
				// For example, "shelf" with index 2 gives "shelf_border_hack_2".
				return upgradableId + "_border_hack_" + dstr(levelIndex);
			}
			dstr _getPriceTagName(const dstr& upgradableId) override { return upgradableId + "_price_tag"; }
			// With null the scene goes through setup without a shop menu.
			menu::game::Shop* _createShopMenu() override { return nullptr; }
		};

		class ShopSetupTest : public StartupTest
		{
		protected:
			// The fixture tree copied into a fresh working folder, which the data manager reads.
			DataDouble data;
			ludra::Profile cook{"cook"};
			std::unique_ptr<MenuUiStage> ui;
			std::unique_ptr<AdoptingManager> scenes;
			// Deleted by the test or by TearDown; null tells TearDown there is nothing left to
			// delete.
			SetupShopScene* scene = nullptr;

			void SetUp() override
			{
				StartupTest::SetUp();
				// Both files must be on disk before the manager loads. The level file holds only a
				// time limit and a playlist, so the name "quick" that the tests expect comes from
				// its folder.
				support::TempDir::write("data/maps/kitchen/map.svx", dorvik::File::readWhole("maps/kitchen.svx"));
				support::TempDir::write("data/maps/kitchen/quick/level.svx",
				                        "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\">" + member("timeLimit", "5", "90") +
				                            member("playlistName", "81", "shop_tunes") + "</Object></Strova>");
				// The lookup goes to the real data manager here, not to the data double.
				dataLookup = this->manager.get();
				ASSERT_TRUE(this->manager->load());
				ludra::profile = &this->cook;
				ludra::gameState = this->state.get();
				kelda::init();
				this->ui = std::make_unique<MenuUiStage>();
				writeFile("shop_scene.gui", R"(<?xml version="1.0" encoding="utf-8"?>
<Shop>
	<Container name="root" rect="0,0,800,600">
		<Container name="main" rect="0,0,800,600">
			<Container name="map_layers" rect="0,0,800,600"/>
			<Container name="overlays" rect="0,0,800,600"/>
		</Container>
	</Container>
</Shop>
)");
				this->scenes = std::make_unique<AdoptingManager>(nullptr, false);
				vantor::sceneManager = this->scenes.get();
			}

			void TearDown() override
			{
				// The scene goes first, while the scene manager, the stage and the state still
				// exist, because its deletion loads the level into that state again.
				if (this->scene != nullptr)
				{
					this->scenes->adopt(nullptr);
					delete this->scene;
				}
				vantor::sceneManager = nullptr;
				this->scenes.reset();
				this->ui.reset();
				ludra::gameState = nullptr;
				ludra::profile = nullptr;
				this->state.reset();
				StartupTest::TearDown();
			}
		};

		TEST_F(ShopSetupTest, SetupLoadsTheNamedLevelAndShowsItsMapInMenuModeWithoutTheCook)
		{
			this->state->prepareLevel("quick");
			// Preparing records the level without loading it, so whatever is loaded later is the
			// work of setup.
			ASSERT_FALSE(this->state->loaded);
			// Both flags start as the opposite of what is expected below, so the checks prove that
			// setup resets them.
			this->temp->upgradablesOnlySelectable = true;
			this->temp->skipLevelStartScript = true;
			this->scene = new SetupShopScene();
			this->scenes->adopt(this->scene);
			try
			{
				this->scene->setup();
			}
			catch (const dorvik::_Exception& e)
			{
				// Reports the message and leaves the test, so the checks below never run on a
				// half-built scene; TearDown still deletes it.
				FAIL() << e.getMessage();
			}

			ASSERT_NE(nullptr, this->state->level);
			EXPECT_EQ("quick", this->state->level->name);
			ASSERT_NE(nullptr, this->state->gameMap);
			EXPECT_EQ("kitchen", this->state->gameMap->name);
			EXPECT_TRUE(this->temp->itemsOnlySelectable);
			EXPECT_FALSE(this->temp->upgradablesOnlySelectable);
			EXPECT_FALSE(this->temp->shopOnly);
			EXPECT_FALSE(this->temp->skipLevelStartScript);
			// The playlist written into the level file has reached the scene.
			EXPECT_EQ("shop_tunes", this->scene->playlist_name);
			ASSERT_NE(nullptr, this->state->gameMap->player);
			// The cook stays on the map and is only hidden, so code that uses the player still
			// finds one.
			EXPECT_FALSE(this->state->gameMap->player->isVisible());
			// The map scene's views are made (this map has no layers to hang them on); menu mode keeps the stations.
			EXPECT_NE(nullptr, this->scene->getObserverset());
			game::MapItem* shelf = this->state->gameMap->getTypedMapObject<game::MapItem>("shelf");
			ASSERT_NE(nullptr, shelf);
			EXPECT_TRUE(shelf->isEnabled());
			EXPECT_EQ(255, shelf->getAlpha());
		}

		TEST_F(ShopSetupTest, LeavingTheShopLoadsTheLevelAgainSoPlayStartsOnAFreshMap)
		{
			this->state->prepareLevel("quick");
			this->scene = new SetupShopScene();
			this->scenes->adopt(this->scene);
			try
			{
				this->scene->setup();
			}
			catch (const dorvik::_Exception& e)
			{
				FAIL() << e.getMessage();
			}
			ASSERT_NE(nullptr, this->state->gameMap);
			// What the shop did to the map: the cook hidden, a station switched off, a score shown.
			this->state->gameMap->getTypedMapObject<game::MapItem>("shelf")->setEnabled(false);
			// A score other than zero, so the 0 expected after the reload shows a real reset.
			this->state->score = 40;
			ASSERT_FALSE(this->state->gameMap->player->isVisible());

			// Order matters: the manager lets go, the deletion reloads the level, and the cleared
			// pointer keeps TearDown from deleting the scene twice.
			this->scenes->adopt(nullptr);
			delete this->scene;
			this->scene = nullptr;

			ASSERT_NE(nullptr, this->state->level);
			EXPECT_EQ("quick", this->state->level->name);
			EXPECT_EQ("quick", this->state->levelName);
			EXPECT_EQ(0, this->state->score);
			ASSERT_NE(nullptr, this->state->gameMap);
			EXPECT_EQ("kitchen", this->state->gameMap->name);
			ASSERT_NE(nullptr, this->state->gameMap->player);
			EXPECT_TRUE(this->state->gameMap->player->isVisible());
			// Looked up again, as the reload may have replaced the earlier object; being enabled
			// shows that the switch-off above did not survive.
			game::MapItem* shelf = this->state->gameMap->getTypedMapObject<game::MapItem>("shelf");
			ASSERT_NE(nullptr, shelf);
			EXPECT_TRUE(shelf->isEnabled());
		}
	} // namespace
} // namespace kelda::test
