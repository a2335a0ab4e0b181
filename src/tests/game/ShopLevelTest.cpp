#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Menu/Game/Shop.h"
#include "Menu/Levels.h"
#include "Menu/PlayLevel.h"
#include "Scene/Levels.h"
#include "Scene/Shop.h"
#include "bindra/State.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "support/LoadedLevel.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

// The upgrade shop and the bar before a level on a real level of the pack, loaded as the program loads
// it, worked with clicks.
namespace
{
	class ShopLevelTest : public game::LoadedLevelTest
	{
	protected:
		Scene::Shop* scene = nullptr;

		static kelda::game::Map* map()
		{
			kelda::GameState* state = kelda::currentGameState();
			return (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->map) : nullptr);
		}
		static kelda::game::Upgradable* stove()
		{
			return (map() != nullptr ? dynamic_cast<kelda::game::Upgradable*>(map()->getMapObject("stove_upgradable")) : nullptr);
		}
		// The shop before the pack's second level, with that much currency.
		void openShop(int currency)
		{
			ludra::profile->set("Currency", dstr(currency));
			scene = enterLevelAs<Scene::Shop>("bertin_restaurant_2", "Scene::Shop");
			ASSERT_NE(nullptr, scene);
			ASSERT_NE(nullptr, map());
			ASSERT_NE(nullptr, stove());
		}
		static int defaultScriptRuns()
		{
			lua_getglobal(bindra::L, "shop_default_runs");
			const int runs = (lua_isnumber(bindra::L, -1) ? (int)lua_tointeger(bindra::L, -1) : 0);
			lua_pop(bindra::L, 1);
			return runs;
		}
		vessaui::Object* barObject(const dstr& name) const { return scene->getShopMenu()->getObject(name); }
		vantor::menu::Dialog* dialog(const dstr& name) const { return manager()->findDialog(name); }
		std::string profileFile() const
		{
			std::ifstream in((userFolder() + "profile.cfg").c_str(), std::ios::binary);
			std::stringstream text;
			text << in.rdbuf();
			return text.str();
		}
		// Lines of the achievements manager that report a progress change.
		int achievementChanges() const
		{
			int count = 0;
			for (const dstr& line : log.lines("trofel"))
			{
				count += (line.startsWith("Achievement '") && line.contains("->") ? 1 : 0);
			}
			return count;
		}
	};
} // namespace

TEST_F(ShopLevelTest, TheShopShowsTheLevelsMapWithAViewForEveryObject)
{
	openShop(0);
	for (tarvos::game::MapObject* mapObject : map()->getMapObjects())
	{
		EXPECT_NE(nullptr, scene->getObserver(mapObject)) << mapObject->getId().c_str();
	}
	EXPECT_EQ("bertin_restaurant_2", kelda::currentGameState()->levelName);
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelTest, BuyingAStoveLevelWithClicksPaysWritesTheProfileAndChecksTheAchievements)
{
	struct Case
	{
		int currency;
		bool bought;
	};
	const Case cases[] = {{100, true}, {40, true}, {39, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.currency);
		openShop(c.currency);
		ASSERT_EQ(0, stove()->level);
		const int price = stove()->getLevelPrice(1);
		ASSERT_EQ(40, price);
		click(barObject("bottom_button_upgradables"));
		frames(30);
		ASSERT_TRUE(kelda::currentTempState()->upgradablesOnlySelectable);
		// The stove stands above the bottom panel, inside the map area the shop takes clicks in.
		const ludra::Position2 foot = stove()->getMapPosition();
		EXPECT_LT(map()->getDerivedPoint(mvec2((float)foot.x, (float)foot.y)).y, barObject("bottom_container_shop_root")->getY());
		clickOnMap(stove());
		frames(30);
		vantor::menu::Dialog* buy = dialog("menu/dialog/buy_upgradable");
		ASSERT_NE(nullptr, buy);
		ASSERT_TRUE(buy->isVisible());
		EXPECT_EQ(c.bought, buy->getObject("button_dialog_0")->isEnabled());
		log.clear();
		click(buy->getObject("button_dialog_0"));
		frames(30);
		if (!c.bought)
		{
			// The disabled button takes no click: the dialog stays, nothing changes.
			EXPECT_TRUE(buy->isVisible());
			EXPECT_EQ(dstr(c.currency), ludra::profile->get("Currency"));
			EXPECT_EQ(0, stove()->level);
			EXPECT_EQ(0, achievementChanges());
			continue;
		}
		EXPECT_FALSE(buy->isVisible());
		EXPECT_EQ(dstr(c.currency - price), ludra::profile->get("Currency"));
		EXPECT_EQ(1, stove()->level);
		EXPECT_EQ(1, map()->loadUpgradableLevel(stove()));
		// The full check moved the upgrade achievements.
		EXPECT_GT(achievementChanges(), 0) << logText();
		// Written at once: a fresh read of the profiles has it.
		ludra::profile = nullptr;
		ludra::ProfileManager::load();
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ(dstr(c.currency - price), ludra::profile->get("Currency"));
		EXPECT_EQ(1, ludra::Profile::getIntMap("UpgradableLevels").tryGet("bertin_restaurant|stove_upgradable", 0));
		// The next purchase starts clean again, its achievements too.
		ludra::profile->set("UpgradableLevels", "");
		ASSERT_TRUE(trofel::getManager()->deleteProfile("Tester", ""));
		ASSERT_TRUE(trofel::getManager()->createProfile("Tester"));
		ASSERT_TRUE(trofel::getManager()->selectProfile("Tester"));
	}
}

TEST_F(ShopLevelTest, AfterACancelledPurchaseAClickElsewhereOffersNothing)
{
	openShop(100);
	click(barObject("bottom_button_upgradables"));
	frames(30);
	clickOnMap(stove());
	frames(30);
	vantor::menu::Dialog* buy = dialog("menu/dialog/buy_upgradable");
	ASSERT_NE(nullptr, buy);
	ASSERT_TRUE(buy->isVisible());
	click(buy->getObject("button_dialog_1"));
	frames(30);
	ASSERT_FALSE(buy->isVisible());
	// The pot is no upgradable: pressing on it must not offer the stove again.
	tarvos::game::MapObject* pot = map()->getMapObject("pot");
	ASSERT_NE(nullptr, pot);
	clickOnMap(pot);
	frames(30);
	EXPECT_FALSE(buy->isVisible());
	EXPECT_EQ("100", ludra::profile->get("Currency"));
	EXPECT_EQ(0, stove()->level);
}

TEST_F(ShopLevelTest, AnUnaffordableNextLevelShowsTheDisabledPriceTagAndAGreyPreview)
{
	struct Case
	{
		int currency;
		const char* image;
		unsigned char grey;
	};
	// The next level costs 40.
	const Case cases[] = {
	    {39, "gui.gui/price_tag_disabled", 0xBF}, {0, "gui.gui/price_tag_disabled", 0xBF}, {40, "gui.gui/price_tag", 0xFF}};
	openShop(0);
	// The map's own objects under the names the shop looks for, hidden until it sells upgrades.
	tarvos::game::MapObject* tag = map()->getMapObject("stove_upgradable_price_tag");
	tarvos::game::MapObject* preview = map()->getMapObject("stove_upgradable_border_hack_0");
	tarvos::game::MapObject* later = map()->getMapObject("stove_upgradable_border_hack_1");
	ASSERT_NE(nullptr, tag);
	ASSERT_NE(nullptr, preview);
	ASSERT_NE(nullptr, later);
	EXPECT_FALSE(tag->visible);
	EXPECT_FALSE(preview->visible);
	click(barObject("bottom_button_upgradables"));
	frames(10);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.currency);
		ludra::profile->set("Currency", dstr(c.currency));
		scene->refresh();
		frames(2);
		EXPECT_TRUE(tag->visible);
		EXPECT_EQ(c.image, tag->imageName);
		EXPECT_TRUE(preview->visible);
		EXPECT_FALSE(later->visible);
		EXPECT_EQ(vessa::Color(c.grey, c.grey, c.grey, 0xFF), preview->getColor());
		// The views follow.
		tarvos::observer::MapObject* tagView = scene->getObserver(tag);
		ASSERT_NE(nullptr, tagView);
		EXPECT_EQ(c.image, tagView->imageBox->getImageName());
		ASSERT_NE(nullptr, scene->getObserver(preview));
		EXPECT_EQ(vessa::Color(c.grey, c.grey, c.grey, 0xFF), scene->getObserver(preview)->object->getColor());
	}
	// Back to the items: no tags.
	click(barObject("bottom_button_items"));
	frames(10);
	EXPECT_FALSE(tag->visible);
	EXPECT_FALSE(preview->visible);
}

namespace
{
	// The bar on the pack's soup set: the pot on the map of the second level.
	class ShopLevelSoupsTest : public ShopLevelTest
	{
	protected:
		static kelda::data::ItemSet* soups() { return kelda::dataManager->findItemSet("soups"); }
		static kelda::game::MapItem* pot()
		{
			return (map() != nullptr ? dynamic_cast<kelda::game::MapItem*>(map()->getMapObject("pot")) : nullptr);
		}
		bool stroked(int index) const { return barObject("selected_stroke_item_set_group_" + dstr(index))->isVisible(); }
		vantor::menu::Dialog* openProductDialog() const
		{
			vantor::menu::Dialog* shown = dialog(Menu::Game::Shop::useNewProductDialog);
			return (shown != nullptr && shown->isVisible() ? shown : nullptr);
		}
		darray<dstr> pending() const { return ludra::profile->getArray("UpgradedItemSetUpgradeBoosts"); }
		void answer(int button)
		{
			vantor::menu::Dialog* shown = openProductDialog();
			ASSERT_NE(nullptr, shown);
			click(shown->getObject("button_dialog_" + dstr(button)));
			frames(40);
		}
	};
} // namespace

TEST_F(ShopLevelSoupsTest, TheSoupSetsGroupHighlightComesFromTheProfile)
{
	ASSERT_NE(nullptr, soups());
	ASSERT_EQ(0, soups()->interchangeables.size());
	ASSERT_EQ(3, soups()->groups.size());
	for (int stored : {2, 0})
	{
		SCOPED_TRACE(stored);
		kelda::game::Map::saveItemSetGroupIndex(soups(), stored);
		openShop(0);
		ASSERT_NE(nullptr, pot());
		ASSERT_FALSE(barObject("container_items")->isVisible());
		clickOnMap(pot());
		frames(40);
		ASSERT_TRUE(barObject("container_items")->isVisible());
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(i == stored, stroked(i)) << i;
		}
	}
}

TEST_F(ShopLevelSoupsTest, ASetWithNeitherGroupsNorInterchangeablesClearsTheLastHighlight)
{
	kelda::game::Map::saveItemSetGroupIndex(soups(), 1);
	openShop(0);
	ASSERT_NE(nullptr, pot());
	auto* bar = dynamic_cast<Menu::Game::Shop*>(scene->getShopMenu());
	ASSERT_NE(nullptr, bar);
	// No click reaches a set without either: the bar is given one directly.
	kelda::data::ItemSet plates;
	plates.name = "plates";
	struct Case
	{
		const char* what;
		kelda::data::ItemSet* itemSet;
		int stroked;
	};
	const Case cases[] = {{"soups", soups(), 1}, {"plates", &plates, -1}, {"soups again", soups(), 1}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		bar->_updateItems(c.itemSet, pot());
		frames(40);
		ASSERT_TRUE(barObject("container_items")->isVisible());
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(i == c.stroked, stroked(i)) << i;
		}
		click(barObject("button_close_items"));
		frames(40);
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelSoupsTest, AnInterchangeableSetHighlightsTheOneTheClickedStationHolds)
{
	auto* data = dynamic_cast<kelda::DataManager*>(kelda::dataManager);
	ASSERT_NE(nullptr, data);
	// A set of three interchangeables over the level's three ingredient boxes in place of the pack's
	// own two-box set, which would bind the same boxes.
	std::vector<std::unique_ptr<kelda::data::ItemSet>> packSets;
	for (kelda::data::ItemSet* set : data->itemSets)
	{
		if (set->interchangeables.size() > 0)
		{
			packSets.emplace_back(set);
		}
	}
	for (const auto& set : packSets)
	{
		data->itemSets.remove(set.get());
	}
	auto* boxes = new kelda::data::ItemSet();
	boxes->name = "boxes";
	for (const char* item : {"tomato", "bread", "cheese"})
	{
		auto* interchangeable = new kelda::data::ItemSet::Interchangeable();
		interchangeable->name = item;
		boxes->interchangeables.add(interchangeable);
	}
	// The data manager owns it from here on.
	data->itemSets.add(boxes);
	// The player's choice, one interchangeable a station in the map's order (bread, cheese, tomato box):
	// the level binds each station to its choice.
	kelda::game::Map::saveItemSetInterchangeableIndices(boxes, {2, 0, 1});
	openShop(0);
	struct Case
	{
		const char* box;
		const char* holds;
		int stroked;
	};
	// One click after another, the bar closed between them (the tomato box lies beyond the first screen).
	const Case cases[] = {{"cheese_box", "tomato", 0}, {"bread_box", "cheese", 2}, {"cheese_box", "tomato", 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.box);
		auto* box = dynamic_cast<kelda::game::MapItem*>(map()->getMapObject(c.box));
		ASSERT_NE(nullptr, box);
		ASSERT_EQ(c.holds, box->getItemName());
		clickOnMap(box);
		frames(40);
		ASSERT_TRUE(barObject("container_items")->isVisible());
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(i == c.stroked, stroked(i)) << i;
		}
		click(barObject("button_close_items"));
		frames(40);
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelSoupsTest, TakingANewInterchangeableReplacesTheSmallestInUseOnTheMapAndInTheProfile)
{
	// The level's three boxes hold three of four interchangeables; the fourth, an onion box, is not on
	// the map until the player takes it.
	auto* data = dynamic_cast<kelda::DataManager*>(kelda::dataManager);
	ASSERT_NE(nullptr, data);
	kelda::data::MapItem* breadBox = data->findMapItem("bread_box");
	ASSERT_NE(nullptr, breadBox);
	auto* onionBox = new kelda::data::MapItem();
	onionBox->name = "onion_box";
	onionBox->itemName = "onion";
	onionBox->imageName = breadBox->imageName;
	onionBox->size = breadBox->size;
	data->mapItems.add(onionBox);
	auto* boxes = new kelda::data::ItemSet();
	boxes->name = "boxes";
	for (const char* item : {"tomato", "bread", "cheese", "onion"})
	{
		auto* interchangeable = new kelda::data::ItemSet::Interchangeable();
		interchangeable->name = item;
		boxes->interchangeables.add(interchangeable);
	}
	data->itemSets.add(boxes);
	// Bread, cheese and tomato box hold cheese, tomato and bread.
	kelda::game::Map::saveItemSetInterchangeableIndices(boxes, {2, 0, 1});
	openShop(0);
	auto* bar = dynamic_cast<Menu::Game::Shop*>(scene->getShopMenu());
	ASSERT_NE(nullptr, bar);
	ASSERT_EQ((darray<int>{2, 0, 1}), map()->findItemSetInterchangeableIndices(boxes));
	struct Case
	{
		const char* what;
		const char* product;
		int button;
		darray<int> expected;
		const char* cheeseBoxHolds;
	};
	const Case cases[] = {
	    {"kept", "onion", 0, {2, 0, 1}, "tomato"},
	    {"already in use", "bread", 1, {2, 0, 1}, "tomato"},
	    {"taken", "onion", 1, {2, 3, 1}, "onion"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		bar->onDialogResult(Menu::Game::Shop::useNewProductDialog, c.button, dstr(Menu::Game::Shop::useNewProductContext) + c.product);
		frames(2);
		EXPECT_EQ(c.expected, map()->findItemSetInterchangeableIndices(boxes));
		EXPECT_EQ(c.cheeseBoxHolds, dynamic_cast<kelda::game::MapItem*>(map()->getMapObject("cheese_box"))->getItemName());
		// Written at once.
		ludra::profile = nullptr;
		ludra::ProfileManager::load();
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ(c.expected, kelda::game::Map::loadItemSetInterchangeableIndices(boxes));
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelSoupsTest, TwoPendingProductsAreAnnouncedOneAfterTheOtherOnlyWhileTheirSetIsVisible)
{
	openShop(0);
	ASSERT_NE(nullptr, pot());
	// The set's one station: the soup pot.
	pot()->setVisible(false);
	ludra::profile->setArray("UpgradedItemSetUpgradeBoosts", darray<dstr>{"soups_pumpkin", "soups_onion"});
	frames(30);
	EXPECT_EQ(nullptr, openProductDialog());
	EXPECT_EQ(2, pending().size());
	pot()->setVisible(true);
	frames(30);
	ASSERT_NE(nullptr, openProductDialog());
	EXPECT_EQ(darray<dstr>{"soups_onion"}, pending());
	// The second waits for the first.
	frames(30);
	EXPECT_EQ(darray<dstr>{"soups_onion"}, pending());
	answer(0);
	ASSERT_NE(nullptr, openProductDialog());
	EXPECT_EQ(0, pending().size());
	answer(0);
	EXPECT_EQ(nullptr, openProductDialog());
	// Nothing was taken into use.
	EXPECT_EQ("soup", pot()->getItemName());
}

TEST_F(ShopLevelSoupsTest, TakingTheNewProductKeepsTheMapSavesTheChoiceAndRerunsTheMapsDefaultScript)
{
	openShop(0);
	ASSERT_NE(nullptr, pot());
	// The pack's map has no default script: one of the test's own counts the runs.
	const std::filesystem::path script = std::filesystem::absolute(std::string(userFolder().c_str()) + "count_runs.lua");
	std::ofstream(script) << "_G.shop_default_runs = (_G.shop_default_runs or 0) + 1\n";
	const std::filesystem::path mapFolder = std::filesystem::absolute("data/" + std::string(map()->filepath.c_str()));
	map()->defaultScript = std::filesystem::relative(script, mapFolder).string().c_str();
	struct Case
	{
		int button;
		int group;
	};
	const Case cases[] = {{0, 0}, {1, 1}};
	kelda::game::MapItem* before = pot();
	auto* bread = dynamic_cast<kelda::game::MapItem*>(map()->getMapObject("bread_box"));
	ASSERT_NE(nullptr, bread);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		const int runs = defaultScriptRuns();
		ludra::profile->setArray("UpgradedItemSetUpgradeBoosts", darray<dstr>{"soups_pumpkin"});
		frames(30);
		answer(c.button);
		EXPECT_EQ(runs + 1, defaultScriptRuns());
		// The map is changed where it stands, not reloaded: the pumpkin soup group makes the pot a
		// pumpkin soup pot and leaves the other stations be.
		EXPECT_EQ(before, pot());
		EXPECT_EQ(c.group == 1 ? "pumpkin_soup" : "soup", pot()->getItemName());
		EXPECT_EQ("bread", bread->getItemName());
		// Written at once.
		ludra::profile = nullptr;
		ludra::ProfileManager::load();
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ(c.group, kelda::game::Map::loadItemSetGroupIndex(soups()));
		EXPECT_EQ(0, pending().size());
	}
}

TEST_F(ShopLevelSoupsTest, TheBreadsHighlightTheBreadTheBreadBoxHoldsAsTheProfileStoredIt)
{
	kelda::data::ItemSet* breads = kelda::dataManager->findItemSet("breads");
	ASSERT_NE(nullptr, breads);
	ASSERT_EQ(2, breads->interchangeables.size());
	struct Case
	{
		darray<int> stored;
		const char* item;
		int highlighted;
	};
	// The set's one station, the bread box, holds the bread the profile stored for it.
	const Case cases[] = {{{1}, "rye_bread", 1}, {{0}, "bread", 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.item);
		kelda::game::Map::saveItemSetInterchangeableIndices(breads, c.stored);
		openShop(0);
		auto* box = dynamic_cast<kelda::game::MapItem*>(map()->getMapObject("bread_box"));
		ASSERT_NE(nullptr, box);
		EXPECT_EQ(c.item, box->getItemName());
		clickOnMap(box);
		frames(40);
		ASSERT_TRUE(barObject("container_items")->isVisible());
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(i == c.highlighted, stroked(i)) << i;
		}
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelTest, FromTheLevelMapThroughTheShopIntoTheSecondLevel)
{
	ludra::profile->setArray("LevelsUnlocked", darray<dstr>{"bertin_restaurant_1", "bertin_restaurant_2"});
	ludra::profile->set("Currency", "100");
	manager()->switchScene("Scene::Levels");
	frames(120);
	auto* levels = dynamic_cast<Scene::Levels*>(manager()->getScene());
	ASSERT_NE(nullptr, levels) << logText();
	auto* menu = dynamic_cast<Menu::Levels*>(levels->getLevelsMenu());
	ASSERT_NE(nullptr, menu);
	ASSERT_NE(nullptr, menu->getDataset()) << logText();
	ASSERT_TRUE(menu->getDataset()->hasObject("button_bertin_restaurant_2")) << logText();
	click(menu->getObject("button_bertin_restaurant_2"));
	frames(60);
	ASSERT_TRUE(menu->playLevelMenu->isVisible());
	click(menu->playLevelMenu->getObject("button_play"));
	frames(120);
	scene = dynamic_cast<Scene::Shop*>(manager()->getScene());
	ASSERT_NE(nullptr, scene) << manager()->getSceneName().c_str();
	ASSERT_NE(nullptr, stove());
	click(barObject("bottom_button_upgradables"));
	frames(30);
	clickOnMap(stove());
	frames(30);
	ASSERT_TRUE(dialog("menu/dialog/buy_upgradable")->isVisible());
	click(dialog("menu/dialog/buy_upgradable")->getObject("button_dialog_0"));
	frames(30);
	EXPECT_EQ("60", ludra::profile->get("Currency"));
	click(barObject("bottom_button_play"));
	frames(120);
	EXPECT_EQ("Scene::Game", manager()->getSceneName());
	kelda::GameState* state = kelda::currentGameState();
	ASSERT_NE(nullptr, state);
	EXPECT_EQ("bertin_restaurant_2", state->levelName);
	// The level starts with the bought stove.
	ASSERT_NE(nullptr, stove());
	EXPECT_EQ(1, stove()->level);
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(ShopLevelTest, TheShopsBackButtonLeadsToTheLevelMapWithoutAnError)
{
	ludra::profile->setArray("LevelsUnlocked", darray<dstr>{"bertin_restaurant_1", "bertin_restaurant_2"});
	openShop(100);
	click(barObject("bottom_button_upgradables"));
	frames(10);
	click(barObject("bottom_button_back"));
	frames(120);
	EXPECT_EQ("Scene::Levels", manager()->getSceneName());
	EXPECT_NE(nullptr, dynamic_cast<Scene::Levels*>(manager()->getScene()));
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}
