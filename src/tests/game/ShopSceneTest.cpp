/*
 * Exercises the upgrade shop: which dialog answers start the achievement check, how far the map
 * area reaches, where the two bottom buttons lead, which item group is highlighted and whether a
 * product answer reaches the saved profile. Both fixtures register a scene that skips the level's
 * set-up under the name "Scene::Shop", so a switch by name builds it. The first fixture uses a
 * fixed profile and a counting achievement delegate; the second leaves the profile to the profile
 * manager, so it can be read back from disk. Tests that enter the scene run some frames before
 * they fetch the scene and its menu objects.
 */
#include <gtest/gtest.h>

#include "Menu/Game/Shop.h"
#include "Scene/Shop.h"
#include "kelda/scene/Shop.h"
#include "ludra/Profile.h"
#include "support/FrontEnd.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "trofel/Delegate.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"

namespace
{
	// Counts how often the achievements' progress is asked for: each full check asks for every one.
	class CountingProgress : public trofel::Delegate
	{
	public:
		// Set back to 0 before each case, so a count cannot carry over from the case before.
		int asked = 0;
		float getProgress(const dstr& /*id*/) override
		{
			++asked;
			return 0.0f;
		}
	};

	// The shop's datasets and menus without a level behind them: the level's own set-up is left out.
	class ShopWithoutLevel : public Scene::Shop
	{
	public:
		// Builds this subclass again, so a scene made through recreate() also leaves the level's
		// set-up out.
		vantor::scene::Base* recreate() override { return new ShopWithoutLevel(); }
		// The qualified call goes straight to the framework's base, so what Scene::Shop does in
		// its own setup() does not run.
		void setup() override { vantor::scene::Base::setup(); }
	};

	// The upgrade shop on the pack's scene and shop bar datasets, with the player's achievements loaded.
	class ShopSceneTest : public game::ScreensTest
	{
	protected:
		// This folder's path and the delegate below are handed to trofel::init, so both must last
		// until trofel::destroy() in TearDown; as members of the fixture they do.
		support::TempDir store;
		CountingProgress progress;
		ludra::Profile player{"Tester"};

		// The steps build on each other: the achievements are registered before they are loaded,
		// the achievement profile is created before it is selected, and the scene is registered
		// before start().
		void SetUp() override
		{
			ScreensTest::SetUp();
			ludra::profile = &player;
			trofel::platformInit();
			trofel::init(store.path(), &progress);
			trofel::Manager* achievements = trofel::getManager();
			// Two names: the expected count of 2 in the first test comes from this list.
			ASSERT_TRUE(achievements->registerAchievements(darray<dstr>{"kettle", "trophy"}));
			ASSERT_TRUE(achievements->load());
			ASSERT_TRUE(achievements->createProfile("Tester"));
			ASSERT_TRUE(achievements->selectProfile("Tester"));
			manager()->registerScene("Scene::Shop", []() { return new ShopWithoutLevel(); });
			start();
		}
		void TearDown() override
		{
			// A failed ASSERT leaves SetUp early but TearDown still runs, so the framework is
			// destroyed only if there is a scene manager.
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			trofel::destroy();
			// The global only points at the fixture's member, so it is cleared before the fixture
			// goes away.
			ludra::profile = nullptr;
			ScreensTest::TearDown();
		}
	};
} // namespace

// Calls the handler directly on a scene that was never entered and reads the delegate's counter.
// Dialog name, button 0 and the upgrades context must all match; each of the three failing cases
// changes just one of them. "cancelled", for example, keeps dialog and context but sends button 1,
// and the count stays 0.
TEST_F(ShopSceneTest, OnlyAConfirmedPurchaseRunsTheFullAchievementCheck)
{
	struct Case
	{
		const char* what;
		const char* dialog;
		int button;
		const char* context;
		bool checked;
	};
	const Case cases[] = {
	    {"confirmed", "menu/dialog/buy_upgradable", 0, kelda::scene::Shop::upgradesContext, true},
	    {"cancelled", "menu/dialog/buy_upgradable", 1, kelda::scene::Shop::upgradesContext, false},
	    {"another question", "menu/dialog/buy_upgradable", 0, "Menu:UseNewProduct:tea", false},
	    {"another dialog", "menu/dialog/yes_no", 0, kelda::scene::Shop::upgradesContext, false},
	};
	Scene::Shop scene;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		progress.asked = 0;
		scene.onDialogResult(c.dialog, c.button, c.context);
		// Both achievements are asked for on a full check.
		EXPECT_EQ(c.checked ? 2 : 0, progress.asked);
	}
}

// The area keeps the position and width of "main"; only its height depends on the panel. A visible
// panel with any alpha above 0 cuts it to the panel's y, so alpha 1 cuts like 255, while alpha 0
// or a hidden panel gives the full height.
TEST_F(ShopSceneTest, TheMapAreaEndsAtTheBottomPanelWhileItIsShown)
{
	manager()->switchScene("Scene::Shop");
	frames(30);
	auto* scene = dynamic_cast<Scene::Shop*>(manager()->getScene());
	ASSERT_NE(nullptr, scene);
	ASSERT_NE(nullptr, scene->getShopMenu());
	vessaui::Object* panel = scene->getShopMenu()->getObject("bottom_container_shop_root");
	mrect main = scene->getObject("main")->getRect();
	// If the panel did not start above this height, a cut area could not be told from a full one.
	ASSERT_GT(main.h, panel->getY());
	struct Case
	{
		const char* what;
		bool visible;
		unsigned char alpha;
		bool cut;
	};
	const Case cases[] = {
	    {"shown", true, 255, true},
	    {"faded in a little", true, 1, true},
	    {"faded out", true, 0, false},
	    {"hidden", false, 255, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// No frame runs between these two calls and getMapArea(), so no animation can change the
		// values before they are read.
		panel->setVisible(c.visible);
		panel->setAlpha(c.alpha);
		mrect area = scene->getMapArea();
		EXPECT_FLOAT_EQ(main.x, area.x);
		EXPECT_FLOAT_EQ(main.y, area.y);
		EXPECT_FLOAT_EQ(main.w, area.w);
		EXPECT_FLOAT_EQ(c.cut ? panel->getY() : main.h, area.h);
	}
}

// Both target names build a game::Caller, so the cast at the end proves that the registered scene
// was really created and not only that the manager's name changed.
TEST_F(ShopSceneTest, PlayStartsTheLevelAndBackReturnsToTheMap)
{
	manager()->registerScene("Scene::Game", [this]() { return new game::Caller(journal); });
	manager()->registerScene("Scene::Levels", [this]() { return new game::Caller(journal); });
	struct Case
	{
		const char* button;
		const char* scene;
	};
	const Case cases[] = {{"bottom_button_play", "Scene::Game"}, {"bottom_button_back", "Scene::Levels"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		// The click of the round before has left the shop, so each round enters it anew.
		manager()->switchScene("Scene::Shop");
		frames(60);
		auto* scene = dynamic_cast<Scene::Shop*>(manager()->getScene());
		ASSERT_NE(nullptr, scene);
		ASSERT_TRUE(scene->getShopMenu()->getObject("bottom_container_shop_root")->isVisible());
		click(scene->getShopMenu()->getObject(c.button));
		frames(60);
		EXPECT_EQ(c.scene, manager()->getSceneName());
		EXPECT_NE(nullptr, dynamic_cast<game::Caller*>(manager()->getScene()));
	}
}

// Picks groups 1, 0 and 2 in turn and looks at all three strokes after each pick, so a highlight
// left over from the pick before fails too. After the second pick only stroke 0 may be visible.
TEST_F(ShopSceneTest, APickedGroupIsTheOnlyOneHighlighted)
{
	manager()->switchScene("Scene::Shop");
	frames(60);
	auto* scene = dynamic_cast<Scene::Shop*>(manager()->getScene());
	ASSERT_NE(nullptr, scene);
	vantor::menu::Base* bar = scene->getShopMenu();
	// The set's bar as when an item set is open: slid in from the left edge.
	vessaui::Object* items = bar->getObject("container_items");
	items->setVisible(true);
	items->setX(0.0f);
	frames(2);
	for (int picked : {1, 0, 2})
	{
		SCOPED_TRACE(picked);
		click(bar->getObject("button_item_set_group_" + dstr(picked)));
		frames(3);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(i == picked, bar->getObject("selected_stroke_item_set_group_" + dstr(i))->isVisible()) << i;
		}
	}
}

namespace
{
	// The shop bar with the player's profile kept by the profile manager in a scratch folder.
	class ShopSavingTest : public game::FrontEndTest
	{
	protected:
		void SetUp() override
		{
			FrontEndTest::SetUp();
			// Gives the key a known default, so neither 100 nor 101 can be read back unless a
			// profile was written.
			ludra::Profile::setDefault("Currency", "0");
			manager()->registerScene("Scene::Shop", []() { return new ShopWithoutLevel(); });
			makeProfiles(darray<dstr>{"Ann"});
			start();
		}
	};
} // namespace

// Changes the profile in memory, answers the question and reloads the profiles, so only what the
// answer wrote survives. Button 0 goes with 100 and button 1 with 101; the second round therefore
// cannot pass on the file of the first.
TEST_F(ShopSavingTest, BothAnswersToTheNewProductQuestionWriteTheProfile)
{
	auto* scene = enter<Scene::Shop>("Scene::Shop");
	ASSERT_NE(nullptr, scene);
	vantor::menu::Base* bar = scene->getShopMenu();
	ASSERT_NE(nullptr, bar);
	for (int button : {0, 1})
	{
		SCOPED_TRACE(button);
		ASSERT_NE(nullptr, ludra::profile);
		ludra::profile->set("Currency", dstr(100 + button));
		// The context is a fixed prefix with the product's name appended, here "tea_green".
		bar->onDialogResult(Menu::Game::Shop::useNewProductDialog, button, dstr(Menu::Game::Shop::useNewProductContext) + "tea_green");
		restartProfiles();
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ(dstr(100 + button), ludra::profile->get("Currency"));
	}
}
