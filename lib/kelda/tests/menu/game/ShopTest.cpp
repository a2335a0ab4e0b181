/*
 * Checks the shop overlay of the game menu end to end: the switch between store and menu mode, the
 * glow of the store icon, the entries for an item set's steps, the sliding bar and the stored
 * choice. SetUp() writes small layouts into a temporary folder and points the global pointers at
 * objects the fixture owns. A test fills the profile, map and item sets, calls make() to build the
 * shop from that state, and show() to open the bar for a set. Clicks go straight to
 * _onButtonClick(), and results are read back from the layout's objects by name. Sliding needs
 * time, so advance() has to run before resting positions are checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kelda/DataManager.h"
#include "kelda/TempState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "kelda/menu/game/Shop.h"
#include "ludra/DataManager.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "support/Kitchen.h"
#include "support/MenuUiStage.h"
#include "support/MenuWorld.h"
#include "support/TempDir.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/TextImageButton.h"

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;

		// The game's names and boost icons over a small layout with three step entries.
		class TestShop : public menu::game::Shop
		{
		public:
			// The owner is null except where a test checks the views of the scene the bar belongs
			// to.
			explicit TestShop(vantor::Context* owner = nullptr) : menu::game::Shop(owner, "shop")
			{
				// These names are looked up as plain strings in the layout, so each one has to be
				// spelled as in shopLayout(); renaming one side alone breaks the lookup.
				this->currencyLabelName = "label_currency";
				this->storeButtonName = "bottom_button_upgradables";
				this->menuButtonName = "bottom_button_items";
				this->shopContainerName = "container_shop";
				this->menuContainerName = "container_menu";
				this->itemSetBarName = "container_items";
				// Negative, so the resting bar stands 6 pixels beyond the screen edge: at x = -6
				// on the left and at 800 - 300 + 6 = 506 on the right.
				this->itemSetBarMargin = -6.0f;
				this->itemSetBarCloseName = "button_close_items";
				this->itemSetTitleName = "label_item_set";
				this->levelNameLabelName = "bottom_label_level_name";
				this->levelNumberLabelName = "bottom_label_level_num";
				// The order matters, because an icon is picked by the kind of boost: the first
				// goes with the processing speed, the third with the bonus score and the fourth
				// with the customers' waiting speed.
				this->boostImageNames = {"gui.gui/icon_boost_quick", "gui.gui/icon_boost_slow_burn", "gui.gui/icon_boost_tip",
				                         "gui.gui/icon_boost_mood"};
			}
			using menu::game::Shop::_onButtonClick;

		protected:
			// The index counts the entries from 0, and the results have to match the names
			// shopLayout() generates for its three entries.
			dstr _getItemSetGroupLabelName(int index) override { return "label_item_set_group_" + dstr(index); }
			dstr _getItemSetGroupButtonName(int index) override { return "button_item_set_group_" + dstr(index); }
			dstr _getItemSetGroupImageBoxName(int index) override { return "image_item_set_group_" + dstr(index); }
			dstr _getItemSetGroupLockName(int index) override { return "lock_item_set_group_" + dstr(index); }
			dstr _getItemSetGroupProgressBackName(int index) override { return "progress_back_item_set_group_" + dstr(index); }
			dstr _getItemSetGroupProgressBarName(int index) override { return "progress_bar_item_set_group_" + dstr(index); }
			// Text keys carry plain prefixes, so a test can compare getTextKey() with a literal
			// and needs no translation.
			dstr _getItemSetTextKey(const dstr& itemSetName) override { return "ItemSet_" + itemSetName; }
			dstr _getItemSetGroupTextKey(const dstr& stepName) override { return "ItemSetGroup_" + stepName; }
			dstr _getLevelNameTextKey(const dstr& mapName) override { return "LevelStart_" + mapName; }
			dstr _getLevelNumberTextKey(const dstr& levelName) override { return "level_" + levelName; }
			// The slot comes before the entry in the name: index 2 and slot 1 give
			// "boost_1_item_set_group_2". Swapping them would still find boxes, but those of other
			// entries.
			dstr _getBoostBoxName(int index, int slot) override { return "boost_" + dstr(slot) + "_item_set_group_" + dstr(index); }
		};

		// The map scene the bar belongs to, reduced to the observer set of its map objects' views.
		class OwnerScene : public tarvos::scene::Map
		{
		public:
			// The views that show() has to restart are found through this set, so it must exist
			// before a test adds observers.
			OwnerScene() : tarvos::scene::Map("owner_scene", "") { this->observerset = new vantor::Observerset("owner_scene", nullptr); }
			// Gives a fresh scene with an empty observer set; the observers of this one are not
			// carried over.
			vantor::scene::Base* recreate() override { return new OwnerScene(); }
		};

		// Builds the layout as text, so that the number of step entries, their names and the sizes
		// used in the position checks stand in one place.
		std::string shopLayout()
		{
			std::string entries;
			for (int i = 0; i < 3; ++i)
			{
				const std::string n = std::to_string(i);
				// Entries stand 100 apart, at y = 60, 160 and 260. The last one is 80 high and
				// ends at 340, inside the container's 400.
				const std::string y = std::to_string(60 + i * 100);
				entries += "\t\t\t<Label name=\"label_item_set_group_" + n + "\" rect=\"10," + y + ",200,20\" font=\"Mono\"/>\n";
				entries += "\t\t\t<ImageButton name=\"button_item_set_group_" + n + "\" rect=\"10," + y + ",80,80\"/>\n";
				entries += "\t\t\t<ImageBox name=\"image_item_set_group_" + n + "\" rect=\"10," + y + ",80,80\"/>\n";
				// The lock and the progress background start hidden, so finding them visible later
				// proves that the shop switched them on.
				entries += "\t\t\t<ImageBox name=\"lock_item_set_group_" + n + "\" rect=\"10," + y + ",20,20\" visible=\"0\"/>\n";
				entries += "\t\t\t<Rect name=\"progress_back_item_set_group_" + n + "\" rect=\"100," + y + ",100,10\" visible=\"0\"/>\n";
				entries += "\t\t\t<ProgressBar name=\"progress_bar_item_set_group_" + n + "\" rect=\"100," + y + ",100,10\"/>\n";
				// Four slots, as many as there are boost icons, so an entry with every kind of
				// boost still fits. They stand at x = 100, 120, 140 and 160.
				for (int slot = 0; slot < 4; ++slot)
				{
					entries += "\t\t\t<ImageBox name=\"boost_" + std::to_string(slot) + "_item_set_group_" + n + "\" rect=\"" +
					           std::to_string(100 + slot * 20) + "," + y + ",16,16\"/>\n";
				}
			}
			// The root's width of 800 and the bar's width of 300 enter the expected resting
			// positions. The bar starts hidden, so a new shop reports no items shown. The glow
			// animator's name is the one glowing() asks for.
			return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Shop>\n"
			       "\t<Container name=\"root\" rect=\"0,0,800,600\">\n"
			       "\t\t<Label name=\"label_currency\" rect=\"0,0,100,20\" font=\"Mono\"/>\n"
			       "\t\t<Label name=\"bottom_label_level_name\" rect=\"100,0,100,20\" font=\"Mono\"/>\n"
			       "\t\t<Label name=\"bottom_label_level_num\" rect=\"200,0,100,20\" font=\"Mono\"/>\n"
			       "\t\t<TextImageButton name=\"bottom_button_upgradables\" rect=\"0,560,100,40\" font=\"Mono\" effect=\"border\"/>\n"
			       "\t\t<TextImageButton name=\"bottom_button_items\" rect=\"100,560,100,40\" font=\"Mono\" effect=\"border\"/>\n"
			       "\t\t<ImageBox name=\"bottom_icon_store\" rect=\"0,520,40,40\">\n"
			       "\t\t\t<MoverY name=\"animator_store_glow\" amplitude=\"4\" speed=\"1\"/>\n"
			       "\t\t</ImageBox>\n"
			       "\t\t<ImageBox name=\"bottom_icon_menu\" rect=\"100,520,40,40\"/>\n"
			       "\t\t<Container name=\"container_shop\" rect=\"0,500,400,20\"/>\n"
			       "\t\t<Container name=\"container_menu\" rect=\"400,500,400,20\"/>\n"
			       "\t\t<Container name=\"container_items\" rect=\"0,0,300,400\" visible=\"0\">\n"
			       "\t\t\t<ImageButton name=\"button_close_items\" rect=\"270,0,30,30\" visible=\"0\"/>\n"
			       "\t\t\t<Label name=\"label_item_set\" rect=\"10,10,200,20\" font=\"Mono\"/>\n" +
			       entries + "\t\t</Container>\n\t</Container>\n</Shop>\n";
		}

		// Every image is the same single pixel of one texture, so the tests tell pictures apart by
		// name. A name used in a group's imageName or a boost icon has to be listed here.
		std::string guiLayout()
		{
			std::string images;
			for (const char* name : {"icon_store", "icon_store_disabled", "icon_menu", "icon_menu_disabled", "icon_boost_quick",
			                         "icon_boost_slow_burn", "icon_boost_tip", "icon_boost_mood", "bread", "toast", "sandwich", "pie"})
			{
				images += std::string("\t\t<Image name=\"") + name + "\" rect=\"0,0,1,1\"/>\n";
			}
			return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Gui>\n\t<Texture filename=\"graphics/gui\">\n" + images +
			       "\t</Texture>\n\t<Container name=\"root\" rect=\"0,0,1,1\"/>\n</Gui>\n";
		}

		class ShopTest : public KitchenTest
		{
		protected:
			// Declared first and therefore destroyed after the other members below, so the folder
			// outlasts whatever they hold from it.
			support::TempDir folder;
			MenuUiStage stage;
			std::unique_ptr<vessaui::Dataset> gui;
			std::unique_ptr<TempState> temp;
			std::unique_ptr<DataManager> manager;
			std::unique_ptr<TestShop> shop;
			// Ovens only point at this definition, so one change to it is seen by all of them.
			data::Upgradable ovenData;

			void SetUp() override
			{
				// The data double copied the definitions before this fixture entered its own folder.
				const char* fixtures = std::getenv("OLVENA_TEST_DATA");
				// The environment variable wins over the path compiled in. The copy goes into the
				// current folder, which is the temporary one by now, and is made before the base
				// SetUp() runs.
				std::filesystem::copy(fixtures != nullptr ? fixtures : KELDA_TEST_DATA, ".", std::filesystem::copy_options::recursive);
				KitchenTest::SetUp();
				// The texture and both layouts have to be on disk before load() below reads the
				// first of them.
				writePixelPng("graphics/gui.png");
				writeFile("gui.gui", guiLayout());
				writeFile("shop.gui", shopLayout());
				// Kept for the whole test, because the step and boost images are named through it,
				// as in "gui.gui/bread".
				this->gui = std::make_unique<vessaui::Dataset>("gui.gui", "gui");
				try
				{
					// An error is reported with its message but does not stop the set-up, so the
					// checks of the test still run and may fail as a consequence.
					this->gui->load();
				}
				catch (const dorvik::_Exception& e)
				{
					ADD_FAILURE() << e.getMessage();
				}
				this->temp = std::make_unique<TempState>();
				// Both globals point at one object, so the framework and the game see the same
				// mode flags. Both have to be cleared before it is freed.
				tarvos::tempState = this->temp.get();
				ludra::tempState = this->temp.get();
				// Every test starts in menu mode; the store mode is entered by a click or set
				// explicitly.
				this->temp->itemsOnlySelectable = true;
				// The unlocked steps come from the data manager; the definitions stay the data double's.
				this->manager = std::make_unique<DataManager>("", "");
				// Set after the manager is built, so that definitions are looked up in the data
				// double whatever the construction did to this pointer.
				dataLookup = &this->data;
				ludra::dataManager = this->manager.get();
				// The position in the list is the level and the price is what reaching it costs:
				// 100 leads from level 0 to 1 and 250 from 1 to 2. Nothing follows level 2.
				for (int price : {0, 100, 250})
				{
					auto* level = new data::Upgradable::Level();
					level->price = price;
					this->ovenData.levels.add(level);
				}
			}
			void TearDown() override
			{
				// The shop goes first, while the manager, the temp state and the images it was
				// built on still exist.
				this->shop.reset();
				// Each global is cleared before its object is freed, so nothing can reach a
				// deleted one in between.
				ludra::dataManager = nullptr;
				this->manager.reset();
				// Repeated after the manager is gone, so that the base TearDown() finds the data
				// double in place.
				dataLookup = &this->data;
				tarvos::tempState = nullptr;
				ludra::tempState = nullptr;
				this->temp.reset();
				this->gui.reset();
				// The base goes last, mirroring SetUp().
				KitchenTest::TearDown();
			}
			TestShop* make(vantor::Context* owner = nullptr)
			{
				// The new shop is built before the old one is destroyed. A pointer returned by an
				// earlier make() is invalid from here on, which matters in tests that call it in a
				// loop.
				this->shop = std::make_unique<TestShop>(owner);
				try
				{
					// setup() is caught like the loading above; the shop is returned even when it
					// failed, with the failure already recorded.
					this->shop->setup();
				}
				catch (const dorvik::_Exception& e)
				{
					ADD_FAILURE() << e.getMessage();
				}
				return this->shop.get();
			}
			// An upgradable at level, with records for the definition's levels (or fewer).
			game::Upgradable* addOven(int level, int records = 3)
			{
				auto* oven = new game::Upgradable();
				oven->id = "oven";
				// The definition stays with the fixture; the records below belong to this one
				// object. Having them apart lets a test give an object fewer records than the
				// definition has levels.
				oven->upgradableData = &this->ovenData;
				// With records = 1 there is a record for level 0 alone, although the definition
				// names three levels.
				for (int i = 0; i < records; ++i)
				{
					oven->levels.add(new game::Upgradable::Level());
				}
				oven->level = level;
				this->map->addMapObject(oven);
				return oven;
			}
			// A set of steps named after the items they stand for, one item each.
			data::ItemSet* addGroups(const char* name, const darray<dstr>& items, const darray<int>& requiredUses)
			{
				// items and requiredUses run in parallel, so requiredUses needs an element for
				// each item. The set is registered with the data double, and the returned pointer
				// serves to adjust the groups afterwards.
				auto* itemSet = new data::ItemSet();
				itemSet->name = name;
				for (int i = 0; i < items.size(); ++i)
				{
					// An item is added only if it is absent, so several sets can share items, as
					// "pair" and "many" do with bread and toast.
					if (this->item(items[i]) == nullptr)
					{
						this->addItem(items[i]);
					}
					auto* group = new data::ItemSet::Group();
					group->name = items[i];
					// Refers to an image in guiLayout(), which has to list the item's name.
					group->imageName = "gui.gui/" + items[i];
					group->itemNames = {items[i]};
					group->requiredUses = requiredUses[i];
					itemSet->groups.add(group);
				}
				this->data.itemSets.add(itemSet);
				return itemSet;
			}
			// The bar shown for the set; an error of the UI library fails the test with its message.
			void show(data::ItemSet* itemSet, tarvos::game::MapObject* mapObject)
			{
				try
				{
					// The map object may be null, which fills the entries without any station, as
					// the test of the step entries does.
					this->shop->_updateItems(itemSet, mapObject);
				}
				catch (const dorvik::_Exception& e)
				{
					ADD_FAILURE() << e.getMessage();
				}
			}
			// Gives null both for an unknown name and for an object of another class, so T has to
			// fit the tag used in shopLayout().
			template <class T> T* object(const dstr& name) const { return dynamic_cast<T*>(this->shop->getObject(name)); }
			vessaui::Object* object(const dstr& name) const { return this->shop->getObject(name); }
			// The full name includes the dataset, as in "gui.gui/icon_store". A box without an
			// image gives an empty string, but the box itself has to exist.
			dstr imageOf(const dstr& name) const
			{
				vessaui::BaseImage* image = this->object<vessaui::ImageBox>(name)->getImage();
				return (image != nullptr ? image->getFullName() : dstr(""));
			}
			// Reads the animator's switch and not the icon's position, so no time has to pass
			// before the check.
			bool glowing() const { return this->shop->getDataset()->getAnimator("animator_store_glow")->isEnabled(); }
			void advance(float seconds)
			{
				// Steps of 0.05 s, as frames would deliver them. The small tolerance absorbs
				// rounding in the sum: 0.3 s takes exactly six steps, where a sum just below 0.3
				// would otherwise add a seventh.
				for (float done = 0.0f; done < seconds - 1e-4f; done += 0.05f)
				{
					this->shop->getDataset()->update(0.05f);
				}
			}
		};

		TEST_F(ShopTest, TheStoreGlowsInMenuModeWhileSomeNextLevelIsAffordable)
		{
			struct Case
			{
				int currency;
				int level;
				bool storeMode;
				bool glow;
			};
			// Each pair sits on the edge of a price: 100 buys level 1 and 99 does not, 250 buys
			// level 2 and 249 does not. The third case could pay but is in the store already, and
			// at level 2 even 1000 finds no next level.
			const Case cases[] = {
			    {100, 0, false, true}, {99, 0, false, false},  {100, 0, true, false},
			    {250, 1, false, true}, {249, 1, false, false}, {1000, 2, false, false},
			};
			this->addOven(0);
			for (const Case& c : cases)
			{
				this->profile->set("Currency", dstr(c.currency));
				// The map holds just the oven added above, so index 0 is that one.
				this->map->getUpgradables()[0]->level = c.level;
				this->temp->upgradablesOnlySelectable = c.storeMode;
				this->temp->itemsOnlySelectable = !c.storeMode;
				// A new shop for each case, after profile, level and mode are set, so the glow has
				// to be right straight after setup().
				this->make();
				EXPECT_EQ(this->glowing(), c.glow) << c.currency << " at level " << c.level << (c.storeMode ? " in the store" : "");
				EXPECT_EQ(this->object<vessaui::Label>("label_currency")->getText(), dstr(c.currency));
			}
		}

		TEST_F(ShopTest, AnUpgradableWithoutARecordForItsNextLevelOffersNothing)
		{
			this->profile->set("Currency", "1000");
			// The next level costs 100 and 1000 is at hand, so the missing record is the one thing
			// that can keep the glow off.
			this->addOven(0, 1);
			this->make();
			EXPECT_FALSE(this->glowing());
		}

		TEST_F(ShopTest, TheModeButtonsSwitchTheSelectabilityAndTheLook)
		{
			this->make();
			// In menu mode the button of the active mode is disabled and its icon is the disabled
			// picture, while the store's button invites the click.
			EXPECT_FALSE(this->object("container_shop")->isVisible());
			EXPECT_TRUE(this->object("container_menu")->isVisible());
			EXPECT_TRUE(this->object("bottom_button_upgradables")->isEnabled());
			EXPECT_FALSE(this->object("bottom_button_items")->isEnabled());
			EXPECT_EQ(this->imageOf("bottom_icon_store"), "gui.gui/icon_store");
			EXPECT_EQ(this->imageOf("bottom_icon_menu"), "gui.gui/icon_menu_disabled");

			EXPECT_TRUE(this->shop->_onButtonClick(this->object("bottom_button_upgradables")));
			// The look is checked after a refresh, which brings containers, buttons and icons in
			// line with the flags the click changed.
			this->shop->refresh();

			EXPECT_TRUE(this->temp->upgradablesOnlySelectable);
			EXPECT_FALSE(this->temp->itemsOnlySelectable);
			EXPECT_TRUE(this->object("container_shop")->isVisible());
			EXPECT_FALSE(this->object("container_menu")->isVisible());
			EXPECT_FALSE(this->object("bottom_button_upgradables")->isEnabled());
			EXPECT_TRUE(this->object("bottom_button_items")->isEnabled());
			EXPECT_EQ(this->imageOf("bottom_icon_store"), "gui.gui/icon_store_disabled");
			EXPECT_EQ(this->imageOf("bottom_icon_menu"), "gui.gui/icon_menu");
			auto* store = this->object<vessaui::TextImageButton>("bottom_button_upgradables");
			EXPECT_EQ(store->getTextColor(), vessa::Color("FFE6E6FF"));
			// The layout says just "border", so the colour after the colon comes from the shop.
			EXPECT_EQ(store->getProperty("effect"), "border:E23B44FF");
			auto* items = this->object<vessaui::TextImageButton>("bottom_button_items");
			EXPECT_EQ(items->getTextColor(), vessa::Color("FFFFE6FF"));
			EXPECT_EQ(items->getProperty("effect"), "border:2F5915FF");

			EXPECT_TRUE(this->shop->_onButtonClick(this->object("bottom_button_items")));
			this->shop->refresh();

			EXPECT_FALSE(this->temp->upgradablesOnlySelectable);
			EXPECT_TRUE(this->temp->itemsOnlySelectable);
			// The active mode's button gets E23B44FF whichever it is, while the inactive colour
			// differs: 992F00FF for the store and 2F5915FF for the items.
			EXPECT_EQ(store->getProperty("effect"), "border:992F00FF");
			EXPECT_EQ(items->getProperty("effect"), "border:E23B44FF");
		}

		TEST_F(ShopTest, StepEntriesShowLocksProgressAndBoostIconsPackedByKind)
		{
			// The needed uses rise with the steps, so the served items below unlock the first two
			// and leave the third partly done.
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast", "sandwich"}, {0, 2, 10});
			// One factor above 1 and one below it: both differ from neutral, so both earn an icon.
			breads->groups[0]->boostItemProcessingSpeed = 1.5f;
			breads->groups[0]->boostCustomerWaitingSpeed = 0.8f;
			breads->groups[1]->boostBonusScore = 5;
			breads->groups[1]->boostItemOverprocessingSpeed = 1.00005f;
			// The served items add up: 2 breads and 2 toasts make 4. That covers the 2 uses toast
			// needs but not the 10 of the sandwich, which stands at 4 / 10 = 0.4.
			this->profile->setMap("ItemsServed", {{"bread", "2"}, {"toast", "2"}});
			TestShop* shop = this->make();

			this->show(breads, nullptr);

			EXPECT_EQ(shop->unlockedGroupCount, 2);
			EXPECT_FLOAT_EQ(shop->nextGroupProgress, 0.4f);
			// Unlocked steps show a full bar: toast has more uses than it needs and still reads
			// 1.0.
			const float progress[] = {1.0f, 1.0f, 0.4f};
			for (int i = 0; i < 3; ++i)
			{
				const dstr n(i);
				const bool unlocked = (i < 2);
				EXPECT_FLOAT_EQ(this->object<vessaui::ProgressBar>("progress_bar_item_set_group_" + n)->getProgress(), progress[i]) << i;
				EXPECT_EQ(this->object("lock_item_set_group_" + n)->isVisible(), !unlocked) << i;
				EXPECT_EQ(this->object("progress_back_item_set_group_" + n)->isVisible(), !unlocked) << i;
				// A locked step stays visible but disabled, so the player sees what comes next
				// without being able to pick it.
				for (const char* part : {"label_item_set_group_", "button_item_set_group_", "image_item_set_group_"})
				{
					EXPECT_TRUE(this->object(part + n)->isVisible()) << part << i;
					EXPECT_EQ(this->object(part + n)->isEnabled(), unlocked) << part << i;
				}
			}
			EXPECT_EQ(this->imageOf("image_item_set_group_2"), "gui.gui/sandwich");
			EXPECT_EQ(this->object<vessaui::Label>("label_item_set_group_1")->getTextKey(), "ItemSetGroup_toast");
			EXPECT_EQ(this->object<vessaui::Label>("label_item_set")->getTextKey(), "ItemSet_breads");
			// Step 0: processing speed and waiting speed; step 1: bonus score only (1.00005 counts as neutral).
			const char* expected[2][4] = {{"gui.gui/icon_boost_quick", "gui.gui/icon_boost_mood", nullptr, nullptr},
			                              {"gui.gui/icon_boost_tip", nullptr, nullptr, nullptr}};
			// Step 0 has the first and the fourth kind of boost, yet its icons stand in slots 0
			// and 1. Icons move up without gaps, and the unused slots behind them are hidden.
			for (int i = 0; i < 2; ++i)
			{
				for (int slot = 0; slot < 4; ++slot)
				{
					const dstr box = "boost_" + dstr(slot) + "_item_set_group_" + dstr(i);
					EXPECT_EQ(this->object(box)->isVisible(), expected[i][slot] != nullptr) << box;
					if (expected[i][slot] != nullptr)
					{
						EXPECT_EQ(this->imageOf(box), expected[i][slot]) << box;
					}
				}
			}
		}

		TEST_F(ShopTest, EntriesBeyondTheSetsStepsAreHiddenAndStepsBeyondTheEntriesLeftOut)
		{
			// Two steps leave the third entry without content; four steps are one more than the
			// layout has entries.
			data::ItemSet* pair = this->addGroups("pair", {"bread", "toast"}, {0, 0});
			data::ItemSet* many = this->addGroups("many", {"bread", "toast", "sandwich", "pie"}, {0, 0, 0, 0});
			TestShop* shop = this->make();

			this->show(pair, nullptr);
			for (const char* part : {"label_item_set_group_2", "button_item_set_group_2", "image_item_set_group_2"})
			{
				EXPECT_FALSE(this->object(part)->isVisible()) << part;
			}

			// Shown right after the shorter set, so the third entry has to come back from being
			// hidden.
			this->show(many, nullptr);
			shop->refresh();
			for (const char* part : {"label_item_set_group_2", "button_item_set_group_2", "image_item_set_group_2"})
			{
				EXPECT_TRUE(this->object(part)->isVisible()) << part;
			}
			EXPECT_EQ(this->imageOf("image_item_set_group_2"), "gui.gui/sandwich");
			// The matcher wants exactly one line, so the refresh after show() must not repeat the
			// warning.
			EXPECT_THAT(this->keldaLines(), ElementsAre("WARNING: Item set 'many' has 4 upgrade steps, the shop shows only 3!"));
		}

		TEST_F(ShopTest, TheItemSetBarSlidesInFromTheSideAwayFromTheSetsMapItems)
		{
			// The bar goes to the half the station is not in. 1500 lies right of the middle at
			// 910, so the bar rests left at -6; 300 lies left, so it rests right at 506. A station
			// exactly in the middle counts as left.
			struct Case
			{
				int x;
				float rest;
			};
			// The map is 1820 wide; the bar 300 wide with a margin of -6.
			const Case cases[] = {{1500, -6.0f}, {300, 506.0f}, {910, 506.0f}};
			this->addMapItemData("bread_box", "bread");
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast"}, {0, 0});
			game::MapItem* box = this->addMapItem("box", "bread_box");
			for (const Case& c : cases)
			{
				// The station is moved before the shop is made and the bar shown, because the side
				// is chosen from its position.
				box->setMapPosition(ludra::Position2(c.x, 500));
				TestShop* shop = this->make();
				EXPECT_FALSE(shop->_isItemsShown());

				this->show(breads, box);
				// An open bar holds one activation lock on its station; closing has to give it
				// back, or the station would stay locked.
				EXPECT_EQ(box->activationLocks, 1);
				EXPECT_TRUE(this->object("button_close_items")->isVisible());
				// Long enough for the slide to finish, so the bar is checked at rest.
				this->advance(0.3f);

				EXPECT_FLOAT_EQ(this->object("container_items")->getX(), c.rest) << c.x;
				EXPECT_TRUE(shop->_isItemsShown()) << c.x;

				EXPECT_TRUE(shop->_onButtonClick(this->object("bottom_button_upgradables")));
				// Checked before any time passes: the lock and the shown set are released by the
				// click itself, not at the end of the slide.
				EXPECT_EQ(box->activationLocks, 0) << "switching to the store closes the bar";
				EXPECT_EQ(shop->shownItemSet, nullptr);
				this->advance(0.3f);
				EXPECT_FALSE(shop->_isItemsShown()) << c.x;
				EXPECT_FALSE(this->object("button_close_items")->isVisible());
				// The temp state is shared by all rounds and the click left it in store mode, so
				// the next shop needs menu mode back.
				this->temp->upgradablesOnlySelectable = false;
				this->temp->itemsOnlySelectable = true;
			}
		}

		TEST_F(ShopTest, PickingAStepRebindsTheMapItemsAndStoresTheStep)
		{
			this->addMapItemData("bread_box", "bread");
			this->addMapItemData("toast_box", "toast");
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast"}, {0, 0});
			game::MapItem* box = this->addMapItem("box", "bread_box");
			TestShop* shop = this->make();
			this->show(breads, box);

			// Entry 1 stands for toast, while the station starts with the data for bread.
			EXPECT_TRUE(shop->_onButtonClick(this->object("button_item_set_group_1")));

			// The choice has to arrive in two places: the running map, and the stored value that a
			// later map would read.
			EXPECT_EQ(this->map->getCurrentItemSetLevel(breads), 1);
			EXPECT_EQ(game::Map::loadItemSetGroupIndex(breads), 1);
			EXPECT_FALSE(this->temp->shopOnly);
		}

		TEST_F(ShopTest, TheCancelKeyClosesTheItemSetBarWhileItIsShownAndElseClicksTheMenusCancelButton)
		{
			vantor::Input input;
			// The shop reads keys through this global pointer, which borrows the test's own input
			// object.
			vantor::input = &input;
			input.registerKey(vessa::Key::Escape);
			this->addMapItemData("bread_box", "bread");
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast"}, {0, 0});
			game::MapItem* box = this->addMapItem("box", "bread_box");
			TestShop* shop = this->make();
			// The store button serves as the cancel button, so a key press that wrongly got past
			// the bar would show up as a switch to store mode.
			shop->cancelButtonName = "bottom_button_upgradables";
			// The event pass, the frame and the animations, then the input moves on, as the scene manager runs them.
			auto frames = [&](int count)
			{
				for (int i = 0; i < count; ++i)
				{
					shop->processEvents();
					shop->update();
					this->advance(0.05f);
					// Comes last, so the press is still new when the shop handles it and is not
					// seen again in the following frame.
					input.update();
				}
			};
			auto escape = [&]()
			{
				// Press and release both arrive before the next frame, like a quick tap.
				input.onKeyDown(vessa::Key::Escape);
				input.onKeyUp(vessa::Key::Escape);
				frames(3);
			};
			this->show(breads, box);
			// Ten frames make 0.5 s, more than the slide needs.
			frames(10);
			ASSERT_TRUE(shop->_isItemsShown());

			escape();
			EXPECT_EQ(nullptr, shop->shownItemSet);
			EXPECT_EQ(0, box->activationLocks);
			EXPECT_FALSE(this->temp->upgradablesOnlySelectable) << "the store button was not clicked";
			// Closing the bar by key must leave the configured name as it was, since the second
			// press below depends on it.
			EXPECT_EQ("bottom_button_upgradables", shop->cancelButtonName);

			// The bar gone, the key reaches the menu's own cancel button again.
			frames(10);
			ASSERT_FALSE(shop->_isItemsShown());
			escape();
			EXPECT_TRUE(this->temp->upgradablesOnlySelectable);
			vantor::input = nullptr;
		}

		TEST_F(ShopTest, ShowingASetRestartsTheHighlightOfThePickedObjectsViewsFromZeroRising)
		{
			this->addMapItemData("bread_box", "bread");
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast"}, {0, 0});
			game::MapItem* box = this->addMapItem("box", "bread_box");
			// Made from the same data as the first station, so a restart chosen by kind instead of
			// by object would be noticed.
			game::MapItem* other = this->addMapItem("other", "bread_box");
			auto owner = std::make_unique<OwnerScene>();
			TestShop* shop = this->make(owner.get());
			// Views of both stations, made in the bar's dataset; they go with the owner before the bar.
			auto* boxView = new tarvos::observer::MapObject(box, shop->getObject("container_shop"));
			auto* otherView = new tarvos::observer::MapObject(other, shop->getObject("container_shop"));
			owner->getObserverset()->addObserver(boxView);
			owner->getObserverset()->addObserver(otherView);
			for (tarvos::ui::ImageBoxSelectable* view : {boxView->imageBox, otherView->imageBox})
			{
				// Both boxes have to exist, since the values below are written into them directly.
				ASSERT_NE(nullptr, view);
				// Halfway and falling, so neither the value nor the direction can pass for a
				// restarted one by chance.
				view->highlight = 0.6f;
				view->highlightRising = false;
			}

			this->show(breads, box);

			EXPECT_EQ(0.0f, boxView->imageBox->highlight);
			EXPECT_TRUE(boxView->imageBox->highlightRising);
			// This second box is optional, but where it exists it has to pulse in step with the
			// first.
			if (boxView->expressionImageBox != nullptr)
			{
				EXPECT_EQ(0.0f, boxView->expressionImageBox->highlight);
				EXPECT_TRUE(boxView->expressionImageBox->highlightRising);
			}
			// Only the picked object's views restart.
			EXPECT_EQ(0.6f, otherView->imageBox->highlight);
			EXPECT_FALSE(otherView->imageBox->highlightRising);
			// The views sit on a container of the shop's dataset, so they must be gone before
			// TearDown() destroys the shop.
			owner.reset();
		}

		TEST_F(ShopTest, PickingAStepSavesTheProfilesSoTheStepIsThereAfterLoadingThemAgain)
		{
			// Put back however the test ends.
			struct Restore
			{
				// The initialisers take the current values when the object is declared, before the
				// test changes any of them.
				ludra::Profile* profile = ludra::profile;
				dmap<dstr, dstr> defaults = ludra::Profile::defaults;
				// Declared first among the locals and so destroyed last, after both managers. It
				// runs on an early return from a failed ASSERT as well.
				~Restore()
				{
					ludra::profileManager = nullptr;
					ludra::profile = this->profile;
					ludra::Profile::defaults = this->defaults;
				}
			} restore;
			// Only the registered keys are written, as the framework's start-up registers them.
			ludra::Profile::setDefaultMap("ItemSetGroups", {});
			auto saved = std::make_unique<ludra::ProfileManager>();
			ludra::profileManager = saved.get();
			ASSERT_TRUE(ludra::ProfileManager::createProfile("cook"));
			// The profile has to be active before the click, so that the step is written under its
			// name.
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));
			this->addMapItemData("bread_box", "bread");
			this->addMapItemData("toast_box", "toast");
			data::ItemSet* breads = this->addGroups("breads", {"bread", "toast"}, {0, 0});
			game::MapItem* box = this->addMapItem("box", "bread_box");
			TestShop* shop = this->make();
			this->show(breads, box);

			EXPECT_TRUE(shop->_onButtonClick(this->object("button_item_set_group_1")));

			// A fresh manager reads what the click wrote.
			ludra::profileManager = nullptr;
			// The globals let go of the first manager before it is destroyed.
			ludra::profile = nullptr;
			// With the first manager gone, the step can come only from what was written to disk.
			saved.reset();
			ludra::ProfileManager loaded;
			ludra::profileManager = &loaded;
			// The new manager has to read the saved profiles before one of them can be activated
			// by name.
			ludra::ProfileManager::load();
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));
			EXPECT_EQ(1, game::Map::loadItemSetGroupIndex(breads));
		}
	} // namespace
} // namespace kelda::test
