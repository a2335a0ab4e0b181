/*
 * Exercises the shop scene through a subclass that supplies the names and the map area the base
 * class asks for. The first fixture calls the scene directly: a purchase runs from the selected
 * upgradable through onDialogResult to the profile and the oven, and refresh() turns the temporary
 * state into visible tags and previews. The second fixture registers a real dialog with the
 * framework, so offers and clicks can be followed from the input to the dialog's texts. Both rely
 * on globals such as tarvos::tempState and ludra::profile, which must be published before a scene
 * is used and withdrawn before their targets die.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelda/TempState.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Upgradable.h"
#include "kelda/menu/game/Shop.h"
#include "kelda/scene/Shop.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "support/Framework.h"
#include "support/Kitchen.h"
#include "support/MenuWorld.h"
#include "support/TempDir.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/TextImageButton.h"

namespace kelda::test
{
	namespace
	{
		// The game's names for price tags and previews; no shop bar.
		class TestShopScene : public scene::Shop
		{
		public:
			// The last argument is the dialog's name: onDialogResult is tested against it, and
			// ShopDialogTest registers its dialog under the same name.
			TestShopScene() : scene::Shop("scene/game", "", "menu/dialog/buy_upgradable")
			{
				this->priceTagImageName = "price_tag";
				this->priceTagDisabledImageName = "price_tag_disabled";
				// The red part, BF, is what the store test expects on the preview of an upgrade
				// the player cannot afford.
				this->priceTagDisabledColor = vessa::Color("BFBFBF");
			}
			vantor::scene::Base* recreate() override { return new TestShopScene(); }
			using scene::Shop::_offerUpgrade;
			using scene::Shop::_updateInput;
			// The game cuts the area at the top of its shop bar.
			mrect _getMapArea() override { return mrect(0.0f, 0.0f, 800.0f, 500.0f); }

		protected:
			// Joins id and level index: "oven" at level 0 gives "oven_border_hack_0", so a marker
			// with that id on the map becomes the preview.
			dstr _getBorderHackName(const dstr& upgradableId, int levelIndex) override
			{
				return upgradableId + "_border_hack_" + dstr(levelIndex);
			}
			dstr _getPriceTagName(const dstr& upgradableId) override { return upgradableId + "_price_tag"; }
			menu::game::Shop* _createShopMenu() override { return nullptr; }
		};

		// The scene's purchase and map marking without the scene manager: the kitchen map with an oven
		// bought for 250 and 400 and the temporary state published.
		class ShopSceneTest : public KitchenTest
		{
		protected:
			std::unique_ptr<TempState> temp;
			// Leaving the scene clears the game state and its map: the tests keep one scene throughout.
			std::unique_ptr<TestShopScene> scene;
			// Shared by the ovens that addOven makes. As a member it still exists when TearDown
			// takes down the map that holds them.
			data::Upgradable ovenData;
			game::Upgradable* oven = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->temp = std::make_unique<TempState>();
				tarvos::tempState = this->temp.get();
				ludra::tempState = this->temp.get();
				// The index is the level and the price is what reaching it costs: level 0 is free,
				// 0 to 1 costs 250, 1 to 2 costs 400.
				for (int price : {0, 250, 400})
				{
					auto* level = new data::Upgradable::Level();
					level->price = price;
					this->ovenData.levels.add(level);
				}
				this->oven = this->addOven("oven");
				this->scene = std::make_unique<TestShopScene>();
			}
			void TearDown() override
			{
				// The scene goes first, because leaving it clears the game state, which the base
				// class takes down only at the end.
				this->scene.reset();
				// Both globals point at the same object, so both are emptied before it is freed.
				tarvos::tempState = nullptr;
				ludra::tempState = nullptr;
				this->temp.reset();
				KitchenTest::TearDown();
			}
			// Puts another upgradable on the map with its own id but the common data name and
			// definition. The map deletes it, so the returned pointer is good only as long as the
			// map.
			game::Upgradable* addOven(const dstr& id)
			{
				auto* upgradable = new game::Upgradable();
				upgradable->id = id;
				upgradable->dataName = "oven";
				upgradable->upgradableData = &this->ovenData;
				// One level object for each of the three prices in ovenData, so that a level index
				// is valid in both lists.
				for (int i = 0; i < 3; ++i)
				{
					upgradable->levels.add(new game::Upgradable::Level());
				}
				this->map->addMapObject(upgradable);
				return upgradable;
			}
			tarvos::game::MapObject* addMarker(const dstr& id)
			{
				auto* marker = new tarvos::game::MapObject();
				marker->id = id;
				this->map->addMapObject(marker);
				return marker;
			}
		};

		TEST_F(ShopSceneTest, ThePurchaseDialogBuysTheNextLevelWhenThePlayerCanPay)
		{
			struct Case
			{
				const char* what;
				int currency;
				int startLevel;
				const char* dialog;
				int button;
				const char* context;
				int currencyAfter;
				int levelAfter;
			};
			// Button 0 buys and button 1 cancels. From level 1 with 1000 the price is 400, leaving
			// 600 at level 2; with 249 the first step of 250 is one short, so nothing changes. The
			// last two rows could pay, but the result carries the wrong context or dialog name and
			// must be ignored.
			const Case cases[] = {
			    {"exactly enough", 250, 0, "menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades", 0, 1},
			    {"more than enough", 1000, 1, "menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades", 600, 2},
			    {"one short", 249, 0, "menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades", 249, 0},
			    {"at the last level", 1000, 2, "menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades", 1000, 2},
			    {"the cancel button", 1000, 0, "menu/dialog/buy_upgradable", 1, "kelda:scene:Shop:Upgrades", 1000, 0},
			    {"another context", 1000, 0, "menu/dialog/buy_upgradable", 0, "quit_question", 1000, 0},
			    {"another dialog", 1000, 0, "menu/dialog/quit", 0, "kelda:scene:Shop:Upgrades", 1000, 0},
			};
			for (const Case& c : cases)
			{
				this->profile->set("Currency", dstr(c.currency));
				// The start level goes into the profile and onto the oven alike, since both are
				// checked afterwards and a row must not inherit the level bought in the row
				// before.
				this->profile->setMap("UpgradableLevels", {{"Kitchen|oven", dstr(c.startLevel)}});
				this->oven->setLevel(c.startLevel);
				this->temp->selected = this->oven;
				// Called directly in place of a dialog, which is why this fixture needs no scene
				// manager.
				this->scene->onDialogResult(c.dialog, c.button, c.context);

				EXPECT_EQ(ludra::Profile::getInt("Currency"), c.currencyAfter) << c.what;
				EXPECT_EQ(this->oven->level, c.levelAfter) << c.what;
				// Asks the map for the stored level, so a purchase that changed only the oven
				// object would fail here.
				EXPECT_EQ(this->map->loadUpgradableLevel(this->oven), c.levelAfter) << c.what;
				EXPECT_FALSE(this->temp->shopOnly) << c.what;
			}
		}

		TEST_F(ShopSceneTest, APurchaseSavesTheProfilesSoTheLevelAndTheCurrencyAreThereAfterLoadingThemAgain)
		{
			// Put back however the test ends.
			struct Restore
			{
				ludra::Profile* profile = ludra::profile;
				dmap<dstr, dstr> defaults = ludra::Profile::defaults;
				~Restore()
				{
					ludra::profileManager = nullptr;
					ludra::profile = this->profile;
					ludra::Profile::defaults = this->defaults;
				}
			} restore;
			// Only the registered keys are written, as the framework's start-up registers them.
			ludra::Profile::setDefault("Currency", "0");
			ludra::Profile::setDefaultMap("UpgradableLevels", {});
			auto saved = std::make_unique<ludra::ProfileManager>();
			// The manager is published before the static calls below, which take no manager as an
			// argument.
			ludra::profileManager = saved.get();
			ASSERT_TRUE(ludra::ProfileManager::createProfile("cook"));
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));
			ludra::profile->set("Currency", "300");
			this->temp->selected = this->oven;

			this->scene->onDialogResult("menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades");

			// The globals are emptied before the first manager is destroyed, so the values checked
			// at the end can only come from what the second one loads.
			ludra::profileManager = nullptr;
			ludra::profile = nullptr;
			saved.reset();
			ludra::ProfileManager loaded;
			ludra::profileManager = &loaded;
			ludra::ProfileManager::load();
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));
			// 300 less the 250 for level 1 leaves 50.
			EXPECT_EQ(50, ludra::Profile::getInt("Currency"));
			// Read through the map rather than from oven->level, which still holds the new level
			// in memory and would prove nothing about saving.
			EXPECT_EQ(1, this->map->loadUpgradableLevel(this->oven));
		}

		TEST_F(ShopSceneTest, NothingSelectedBuysNothing)
		{
			// Enough for either upgrade, so the missing selection is the only thing that can stop
			// the purchase.
			this->profile->set("Currency", "1000");
			this->scene->onDialogResult("menu/dialog/buy_upgradable", 0, "kelda:scene:Shop:Upgrades");
			EXPECT_EQ(ludra::Profile::getInt("Currency"), 1000);
			EXPECT_EQ(this->oven->level, 0);
		}

		TEST_F(ShopSceneTest, StoreModeHidesTheStationsAndMarksTheUpgradablesWithTagsAndPreviews)
		{
			this->addMapItemData("bread_box", "bread");
			game::MapItem* box = this->addMapItem("box", "bread_box");
			// These ids are what _getPriceTagName and _getBorderHackName build for the oven, which
			// stands at level 0; the marker ending in 1 must therefore stay hidden.
			tarvos::game::MapObject* tag = this->addMarker("oven_price_tag");
			tarvos::game::MapObject* preview = this->addMarker("oven_border_hack_0");
			tarvos::game::MapObject* otherPreview = this->addMarker("oven_border_hack_1");
			struct Case
			{
				bool storeMode;
				int currency;
				bool tagVisible;
				const char* tagImage;
				unsigned char red;
			};
			// The next level costs 250: with 250 the tag is normal and the preview untinted, with
			// 249 the tag changes its image and the preview takes the disabled colour. The rows
			// share one scene, so the last one also proves that refresh() undoes the hiding and
			// tinting of the rows before.
			const Case cases[] = {
			    {true, 250, true, "price_tag", 255},
			    {true, 249, true, "price_tag_disabled", 0xBF},
			    {false, 250, false, "price_tag", 255},
			};
			for (const Case& c : cases)
			{
				this->temp->upgradablesOnlySelectable = c.storeMode;
				this->temp->itemsOnlySelectable = !c.storeMode;
				this->profile->set("Currency", dstr(c.currency));
				this->scene->refresh();

				// The station is hidden through its alpha, whereas tags and previews are switched
				// through their visible flag.
				EXPECT_EQ(box->getAlpha(), c.storeMode ? 0 : 255) << c.storeMode;
				EXPECT_EQ(tag->visible, c.tagVisible) << c.currency;
				EXPECT_EQ(tag->imageName, c.tagImage) << c.currency;
				EXPECT_EQ(preview->visible, c.storeMode) << c.currency;
				EXPECT_EQ(preview->getRed(), c.red) << c.currency;
				EXPECT_FALSE(otherPreview->visible) << "only the current level is previewed";
			}
			this->temp->upgradablesOnlySelectable = true;
			// Index 2 is the last of the three levels, so there is no next price and the tag
			// disappears although store mode is on.
			this->oven->setLevel(2);
			this->scene->refresh();
			EXPECT_FALSE(tag->visible) << "nothing left to buy";
		}

		TEST_F(ShopSceneTest, AnUpgradableNotYetBoughtIsShownOnlyInTheStoreWithItsFirstLevelAsPreview)
		{
			tarvos::game::MapObject* firstLevel = this->addMarker("oven_level_1");
			// The oven is still at level 0; objects listed under level 1 are what the player would
			// get by buying it.
			this->oven->levels[1]->objects.add(firstLevel);
			// Store mode comes first, so the second pass has to hide again what the first one
			// showed.
			for (bool storeMode : {true, false})
			{
				this->temp->upgradablesOnlySelectable = storeMode;
				this->scene->refresh();
				EXPECT_EQ(this->oven->visible, storeMode);
				EXPECT_EQ(firstLevel->visible, storeMode);
				EXPECT_EQ(firstLevel->getAlpha(), 255);
			}
		}
		TEST_F(ShopSceneTest, LeavingTheShopClearsTheStateButKeepsTheLevelName)
		{
			this->state->levelName = "first";
			this->state->score = 30;
			this->state->addMessage(nullptr, "hello", 0.0f, 0);

			// Destroying the scene is the act of leaving it; no other call is needed to clear the
			// state.
			this->scene.reset();
			// The map went with the cleared state, so the fixture must not keep pointing at it.
			this->map = nullptr;

			EXPECT_EQ(this->state->levelName, "first");
			EXPECT_EQ(this->state->score, 0);
			EXPECT_FALSE(this->state->hasMessageData());
		}
		// The purchase dialog through the framework's scene manager, over a level map with the oven.
		class ShopDialogTest : public support::FrameworkTest
		{
		protected:
			support::TempDir folder;
			GameState kitchen;
			TempState temp;
			ludra::Profile cook{"cook"};
			data::Upgradable ovenData;
			game::Upgradable* oven = nullptr;
			vantor::menu::Dialog* dialog = nullptr;

			void SetUp() override
			{
				// Written before the framework starts and the dialog is set up. Its path is the
				// dialog's name between "gui/" and ".gui", and the tests look up labels and
				// buttons by the names given here.
				writeFile("gui/menu/dialog/buy_upgradable.gui", R"(<?xml version="1.0" encoding="utf-8"?>
<Buy>
	<Container name="root" rect="0,0,800,600">
		<Label name="text_dialog_0" rect="100,100,600,50"/>
		<Label name="text_dialog_1" rect="100,200,600,50"/>
		<Label name="text_dialog_2" rect="100,300,600,50"/>
		<TextImageButton name="button_dialog_0" rect="100,400,200,80" effect="border"/>
		<TextImageButton name="button_dialog_1" rect="500,400,200,80" effect="border"/>
	</Container>
</Buy>
)");
				support::FrameworkTest::SetUp();
				vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
				tarvos::gameState = &this->kitchen;
				tarvos::tempState = &this->temp;
				ludra::profile = &this->cook;
				// Two levels only, so the oven is bought out at level 1 here, not at level 2 as in
				// the other fixture.
				for (int price : {0, 250})
				{
					auto* level = new data::Upgradable::Level();
					level->price = price;
					this->ovenData.levels.add(level);
				}
				auto* map = new game::Map();
				map->name = "Kitchen";
				this->kitchen.map = map;
				this->oven = new game::Upgradable();
				this->oven->id = "oven";
				this->oven->dataName = "oven";
				this->oven->upgradableData = &this->ovenData;
				this->oven->levels.add(new game::Upgradable::Level());
				this->oven->levels.add(new game::Upgradable::Level());
				map->addMapObject(this->oven);
				this->dialog = new vantor::menu::Dialog("menu/dialog/buy_upgradable", 2);
				this->manager()->registerDialog(this->dialog);
				this->dialog->setup();
			}
			void TearDown() override
			{
				// The framework is taken down first, while the profile and both states are still
				// published for whatever it destroys.
				support::FrameworkTest::TearDown();
				ludra::profile = nullptr;
				tarvos::tempState = nullptr;
				tarvos::gameState = nullptr;
			}
			// Index 0 is the title, 1 the description and 2 the price line.
			dstr text(int index) const
			{
				return this->dialog->getDataset()->getObject<vessaui::Label>("text_dialog_" + dstr(index))->getText();
			}
		};

		TEST_F(ShopDialogTest, TheOfferNamesTheNextLevelAndItsPriceAndEnablesBuyingOnlyWhenAffordable)
		{
			struct Case
			{
				int currency;
				bool enabled;
				const char* effect;
			};
			TestShopScene scene;
			for (const Case& c : {Case{250, true, "border:2F5915FF"}, Case{249, false, "border:E23B44FF"}})
			{
				this->cook.set("Currency", dstr(c.currency));
				scene._offerUpgrade(this->oven);

				EXPECT_TRUE(this->dialog->isVisible());
				// The scene has to be the caller, since the dialog's result is meant for its
				// onDialogResult.
				EXPECT_EQ(this->dialog->getCaller(), &scene);
				EXPECT_EQ(this->text(0), "Kitchen.UpgradableTitle_oven_level_1");
				EXPECT_EQ(this->text(1), "Kitchen.UpgradableDescription_oven_level_1");
				EXPECT_EQ(this->text(2), "{%s} {250}");
				// The same string that onDialogResult requires as its context before it buys
				// anything.
				EXPECT_EQ(vantor::input->getCurrentState(), "kelda:scene:Shop:Upgrades");
				auto* buy = this->dialog->getDataset()->getObject<vessaui::TextImageButton>("button_dialog_0");
				EXPECT_EQ(buy->isEnabled(), c.enabled) << c.currency;
				EXPECT_EQ(buy->getProperty("effect"), c.effect) << c.currency;
				// Hidden again, so that the visibility check in the next pass proves a new offer.
				this->dialog->instantHide();
			}
		}
		TEST_F(ShopDialogTest, APickOutsideTheMapAreaClearsTheHoverAndSelectsNothing)
		{
			TestShopScene scene;
			this->temp.upgradablesOnlySelectable = true;
			// The area spans 800 by 500 from the origin. The first two points lie exactly on its
			// bottom and right edges, which count as outside; the others are just beyond the left
			// and top edges.
			for (const mvec2& cursor : {mvec2(400.0f, 500.0f), mvec2(800.0f, 10.0f), mvec2(-1.0f, 10.0f), mvec2(10.0f, -0.5f)})
			{
				// Set anew for each point, so that the null check shows the hover being cleared.
				this->temp.hovered = this->oven;
				vessaui::setCursorPosition(cursor);
				scene._updateInput();
				EXPECT_EQ(this->temp.hovered, nullptr) << cursor.x << "," << cursor.y;
				EXPECT_EQ(this->temp.selected, nullptr);
				EXPECT_FALSE(this->dialog->isVisible());
			}
		}

		TEST_F(ShopDialogTest, AClickOnAnUpgradableInTheStoreOffersItsNextLevelUnlessItHasNoneLeft)
		{
			TestShopScene scene;
			this->temp.upgradablesOnlySelectable = true;
			this->cook.set("Currency", "300");
			// A footprint to click on, from its definition.
			this->ovenData.name = "oven";
			this->ovenData.size = ludra::Position2(100, 80);
			this->oven->setDataObject(&this->ovenData);
			this->oven->setMapPosition(ludra::Position2(400, 300));
			vantor::Input* input = vantor::input;
			// Down and up over the oven, each in a frame of its own as the scene manager runs them.
			auto click = [&](const mvec2& at)
			{
				// The order matters: position and button event first, then update(), then the
				// scene, which thus sees the press in one frame and the release in the next.
				input->position = at;
				input->onMouseDown(vessa::Key::MouseL);
				input->update();
				scene._updateInput();
				input->onMouseUp(vessa::Key::MouseL);
				input->update();
				scene._updateInput();
			};

			click(mvec2(400.0f, 260.0f));
			EXPECT_EQ(this->oven, this->temp.selected);
			ASSERT_TRUE(this->dialog->isVisible());
			EXPECT_EQ(this->text(0), "Kitchen.UpgradableTitle_oven_level_1");
			EXPECT_TRUE(this->dialog->getDataset()->getObject("button_dialog_0")->isEnabled());
			this->dialog->instantHide();

			// A click beside it picks nothing.
			this->temp.selected = nullptr;
			// A full footprint width, 100, to the left of the first click at the same height, so
			// it cannot hit the oven too.
			click(mvec2(300.0f, 260.0f));
			EXPECT_EQ(nullptr, this->temp.selected);
			EXPECT_FALSE(this->dialog->isVisible());

			// Bought out: the pick opens nothing.
			this->oven->level = 1;
			click(mvec2(400.0f, 260.0f));
			// Selecting does not depend on there being something to buy; only the offer does.
			EXPECT_EQ(this->oven, this->temp.selected);
			EXPECT_FALSE(this->dialog->isVisible());
		}
	} // namespace
} // namespace kelda::test
