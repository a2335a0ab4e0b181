/*
 * Drives the in-level menu that shows the carried items, the ingredients being combined, the score
 * and the level time. Tests change the game state directly, run setup() or a frame, and read the
 * result back from the dataset's objects, mostly as one line of text for the whole tray. Each of
 * the six slots has a button and a border for an item and an icon, and the icon row goes on with
 * the ingredients after the items. Clicks travel the other way: from the button through the menu
 * into the inventory, with the tray redrawn in the same frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "kelda/data/Level.h"
#include "kelda/menu/game/Gui.h"
#include "support/Views.h"
#include "vessa/Key.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"

// The in-level tray, score and time gauge over the game state.
namespace kelda::test
{
	namespace
	{
		// The game's names, with the item's data name as its picture.
		class Hud : public menu::game::Gui
		{
		public:
			// Names the score label and the time gauge; the slot objects get their names from the
			// overrides below, one per index.
			explicit Hud(vantor::Context* owner) : menu::game::Gui(owner, "hud")
			{
				this->scoreLabelName = "label_score";
				this->timeProgressName = "progress_time";
			}
			int deletes = 0;
			void deleteInventoryItem(int index) override
			{
				// Counted before the base class runs, so a call that throws is counted as well.
				// The override also shows that a click goes through this method and does not
				// change the inventory by another way.
				++this->deletes;
				menu::game::Gui::deleteInventoryItem(index);
			}
			using menu::game::Gui::_updateMenus;

		protected:
			dstr _getItemButtonName(int index) override { return dstr("bottom_button_item_") + dstr(index); }
			dstr _getItemBorderBoxName(int index) override { return dstr("bottom_border_image_item_") + dstr(index); }
			dstr _getIngredientBoxName(int index) override { return dstr("bottom_image_ingredient_") + dstr(index); }
			dstr _getScoreStarLabelName(int index) override { return dstr("bottom_label_score_star_") + dstr(index); }
			dstr _getScoreDashBoxName(int index) override { return dstr("bottom_image_score_dash_") + dstr(index); }
			dstr _getItemImageName(kelda::game::Item* item) override { return item->dataName; }
			// The picture for this name may not exist: bread has none in these tests, which is how
			// the warning is provoked.
			dstr _getItemBorderImageName(kelda::game::Item* item) override { return item->dataName + "_tarvos_border_image"; }
			dstr _getItemHoverImageName(kelda::game::Item* item) override { return item->dataName + "_hover"; }
		};

		class GuiMenuTest : public ViewTest
		{
		protected:
			vantor::Context owner;
			data::Level level;
			std::unique_ptr<Hud> hud;

			void SetUp() override
			{
				ViewTest::SetUp();
				// Tomato, cheese and bread are used by the tests without being added here; these
				// three come on top of them.
				for (const char* name : {"onion", "salad", "stew"})
				{
					this->addItem(name);
				}
				std::string objects = "\t<Container name=\"root\" rect=\"0,0,800,600\">\n";
				// Six slots, matching the loop in tray(). Only the buttons get separate places,
				// from x 0 to 200 in steps of 40; the borders and icons may overlap, as the tests
				// never look at their positions.
				for (int i = 0; i < 6; ++i)
				{
					std::string n = std::to_string(i);
					objects +=
					    "\t\t<ImageButton name=\"bottom_button_item_" + n + "\" rect=\"" + std::to_string(i * 40) + ",560,32,32\"/>\n";
					objects += "\t\t<ImageBox name=\"bottom_border_image_item_" + n + "\" rect=\"0,0,36,36\"/>\n";
					objects += "\t\t<ImageBox name=\"bottom_image_ingredient_" + n + "\" rect=\"0,0,32,32\"/>\n";
				}
				objects += "\t\t<Label name=\"label_score\" rect=\"0,0,100,20\"/>\n";
				objects += "\t\t<ProgressBar name=\"progress_time\" rect=\"0,20,100,10\"/>\n";
				objects += "\t</Container>\n";
				writeDataset("hud.gui", objects);
				// With a limit of 80 the gauge values come out exact: 20 / 80 is 0.25 and 100 / 80
				// is 1.25.
				this->level.timeLimit = 80;
				this->state->level = &this->level;
			}
			void TearDown() override
			{
				// The menu goes first, as it reads the state. The level belongs to this fixture,
				// so the state must let go of it before the base class cleans up.
				this->hud.reset();
				this->state->level = nullptr;
				ViewTest::TearDown();
			}
			Hud* make()
			{
				this->hud = std::make_unique<Hud>(&this->owner);
				// setup() already fills the tray, so tests can read it right after make() without
				// running a frame.
				this->hud->setup();
				return this->hud.get();
			}
			void carry(std::initializer_list<const char*> names)
			{
				for (const char* name : names)
				{
					// Each name makes a new item, so carry() and combine() never share one between
					// the two lists, even for equal names.
					this->state->items.add(this->newItem(name));
				}
			}
			void combine(std::initializer_list<const char*> names)
			{
				for (const char* name : names)
				{
					this->state->ingredients.add(this->newItem(name));
				}
			}
			vessaui::ImageButton* button(int index) const
			{
				return this->hud->getDataset()->getObject<vessaui::ImageButton>(dstr("bottom_button_item_") + dstr(index));
			}
			vessaui::ImageBox* border(int index) const
			{
				return this->hud->getDataset()->getObject<vessaui::ImageBox>(dstr("bottom_border_image_item_") + dstr(index));
			}
			vessaui::ImageBox* icon(int index) const
			{
				return this->hud->getDataset()->getObject<vessaui::ImageBox>(dstr("bottom_image_ingredient_") + dstr(index));
			}
			// The tray as "button|border|icon" per slot: the picture's name or "-" when hidden.
			std::string tray() const
			{
				// A slot with a carried tomato reads "tomato|tomato_tarvos_border_image|tomato";
				// one that shows just an ingredient reads "-|-|onion". A visible box without a
				// picture gives an empty text, which keeps it apart from a hidden one.
				std::string text;
				for (int i = 0; i < 6; ++i)
				{
					auto show = [](vessaui::ImageBox* box)
					{ return box->isVisible() ? std::string(shortName(box).c_str()) : std::string("-"); };
					text += (i > 0 ? " " : "") + show(this->button(i)) + "|" + show(this->border(i)) + "|" + show(this->icon(i));
				}
				return text;
			}
			void click(int index)
			{
				// The event is put on the button itself, so this works for a hidden button too.
				// The frame at the end redraws the tray before the test reads it.
				this->button(index)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
				this->hud->processEvents();
				this->hud->update();
			}
		};

		TEST_F(GuiMenuTest, AnEmptyInventoryHidesEveryObjectOfTheTrayButStillShowsTheScore)
		{
			this->state->score = 1234;
			this->make();
			EXPECT_EQ("-|-|- -|-|- -|-|- -|-|- -|-|- -|-|-", this->tray());
			EXPECT_EQ("1234", this->hud->getDataset()->getObject<vessaui::Label>("label_score")->getText());
		}

		TEST_F(GuiMenuTest, TheIconRowShowsTheItemsThenTheIngredientsAsFarAsTheSlotsGo)
		{
			struct Case
			{
				std::initializer_list<const char*> items;
				std::initializer_list<const char*> ingredients;
				const char* tray;
			};
			// In the first case two items take icons 0 and 1 and three ingredients icons 2 to 4,
			// leaving icon 5 hidden. In the second, six items use up the row and bread finds no
			// place. In the third, with nothing carried, the ingredients start at icon 0. Buttons
			// and borders follow the items alone.
			const Case cases[] = {
			    {{"tomato", "cheese"},
			     {"onion", "salad", "stew"},
			     "tomato|tomato_tarvos_border_image|tomato cheese|cheese_tarvos_border_image|cheese -|-|onion -|-|salad -|-|stew -|-|-"},
			    {{"tomato", "cheese", "onion", "salad", "stew", "tomato"},
			     {"bread"},
			     "tomato|tomato_tarvos_border_image|tomato cheese|cheese_tarvos_border_image|cheese onion|onion_tarvos_border_image|onion "
			     "salad|salad_tarvos_border_image|salad stew|stew_tarvos_border_image|stew tomato|tomato_tarvos_border_image|tomato"},
			    {{}, {"bread", "cheese"}, "-|-|bread -|-|cheese -|-|- -|-|- -|-|- -|-|-"},
			};
			this->make();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.tray);
				// The same menu goes through every case, so slots filled by one case have to be
				// hidden again by the next.
				this->state->_clear();
				this->carry(entry.items);
				this->combine(entry.ingredients);
				this->hud->update();
				EXPECT_EQ(entry.tray, this->tray());
			}
		}

		TEST_F(GuiMenuTest, ASlotsHoverAndBorderAreSetWithItsPictureAndItsColourFollowsTheItem)
		{
			this->carry({"tomato"});
			// An unusual colour with an alpha below 255, so that a default left on the button
			// cannot match by chance.
			this->state->items[0]->setColor(vessa::Color(200, 100, 50, 128));
			this->make();
			EXPECT_EQ("tomato_hover", this->button(0)->getHoverImage()->getName());
			EXPECT_EQ(vessa::Color(200, 100, 50, 128), this->button(0)->getColor());
		}

		TEST_F(GuiMenuTest, AnUnchangedPictureLeavesTheSlotsImagesAlone)
		{
			this->carry({"tomato"});
			this->make();
			// Changed behind the menu's back: a frame with the same item must not set them again.
			this->button(0)->setHoverImageByName("onion");
			// Null marks the border in the same way: had the frame set it again, the tomato border
			// would be back.
			this->border(0)->setImage(nullptr);
			this->hud->update();
			EXPECT_EQ("onion", this->button(0)->getHoverImage()->getName());
			EXPECT_EQ(nullptr, this->border(0)->getImage());
			// A new item in the slot sets all three.
			this->state->_clear();
			this->carry({"cheese"});
			this->hud->update();
			EXPECT_EQ("cheese_hover", this->button(0)->getHoverImage()->getName());
			EXPECT_EQ("cheese_tarvos_border_image", shortName(this->border(0)));
		}

		TEST_F(GuiMenuTest, AMissingBorderPictureIsWarnedAndCleared)
		{
			// The tomato gives the slot a border first. The null found later therefore proves that
			// the old border was removed, not that none was ever set.
			this->carry({"tomato"});
			this->make();
			this->state->_clear();
			this->carry({"bread"});
			this->hud->update();
			EXPECT_EQ("bread", shortName(this->button(0)));
			EXPECT_EQ(nullptr, this->border(0)->getImage());
			EXPECT_EQ(1u, this->keldaLines().size());
		}

		TEST_F(GuiMenuTest, AClickThrowsTheItemAwayAndShiftsTheSlotsAtOnce)
		{
			this->carry({"tomato", "cheese", "onion"});
			game::Item* cheese = this->state->items[1];
			// The same item stands in both lists. Throwing it away has to take it out of the
			// ingredients too, or the list would keep an item the player no longer has.
			this->state->ingredients.add(cheese);
			this->make();
			// After the removal the onion moves from slot 2 to slot 1, and slot 2 is hidden, all
			// within the frame run by click().
			this->click(1);
			EXPECT_EQ(1, this->hud->deletes);
			EXPECT_EQ((darray<dstr>{"tomato", "onion"}), namesOf(this->state->items));
			EXPECT_TRUE(this->state->ingredients.empty());
			EXPECT_EQ("tomato|tomato_tarvos_border_image|tomato onion|onion_tarvos_border_image|onion -|-|- -|-|- -|-|- -|-|-",
			          this->tray());
		}

		TEST_F(GuiMenuTest, AClickBeyondTheItemsIsHandledAndDoesNothing)
		{
			this->carry({"tomato"});
			this->make();
			// One item is carried, so slot 3 has none. The count of zero shows that the click
			// handler stops before deleteInventoryItem() is called.
			this->click(3);
			EXPECT_EQ(0, this->hud->deletes);
			EXPECT_EQ(1, this->state->items.size());
		}

		TEST_F(GuiMenuTest, DeletingOutsideTheInventoryThrowsAndChangesNothing)
		{
			this->carry({"tomato", "cheese"});
			this->make();
			// With two items, 2 is the first index past the end. The exception comes before
			// anything is removed.
			EXPECT_THROW(this->hud->deleteInventoryItem(2), dorvik::_ContainerIndexException);
			EXPECT_EQ(2, this->state->items.size());
			// A negative index counts from the end and is accepted: -1 removes the cheese, the
			// last item, and leaves the tomato.
			this->hud->deleteInventoryItem(-1);
			EXPECT_EQ((darray<dstr>{"tomato"}), namesOf(this->state->items));
		}

		TEST_F(GuiMenuTest, TheTimeGaugeFollowsTheLevelTimeUnclampedAndOnlyWithATimeLimit)
		{
			auto* gauge = dynamic_cast<vessaui::ProgressBar*>(this->make()->getDataset()->getObject("progress_time"));
			ASSERT_NE(nullptr, gauge);
			this->state->time = 20.0;
			this->hud->update();
			EXPECT_FLOAT_EQ(0.25f, gauge->getProgress());
			this->state->time = 100.0;
			this->hud->update();
			EXPECT_FLOAT_EQ(1.25f, gauge->getProgress());
			// Without a limit there is nothing to divide by, so the gauge is left alone. At time
			// 10 it still shows the 1.25 from before, and the same happens below when there is no
			// level.
			this->level.timeLimit = 0;
			this->state->time = 10.0;
			this->hud->update();
			EXPECT_FLOAT_EQ(1.25f, gauge->getProgress());
			this->state->level = nullptr;
			this->hud->update();
			EXPECT_FLOAT_EQ(1.25f, gauge->getProgress());
		}

		TEST_F(GuiMenuTest, WithoutIngredientImagesTheIconsAreNeverTouched)
		{
			// Built by hand because make() would run setup() before the flag could be changed, and
			// setup() already fills and hides icons.
			this->hud = std::make_unique<Hud>(&this->owner);
			this->hud->useIngredientImages = false;
			this->hud->setup();
			this->carry({"tomato"});
			this->hud->update();
			EXPECT_TRUE(this->icon(0)->isVisible());
			EXPECT_EQ(nullptr, this->icon(0)->getImage());
			// Slot 5 is empty, so its icon would be hidden if the menu handled the icon row.
			EXPECT_TRUE(this->icon(5)->isVisible());
		}

		TEST_F(GuiMenuTest, MoreItemsThanSlotsShowTheFirstOnesAndWarnOnce)
		{
			this->state->setInventoryLimit(8);
			// Eight items for six slots: the button at index 5 shows the second cheese, and the
			// last two items have no slot.
			this->carry({"tomato", "cheese", "onion", "salad", "stew", "cheese", "tomato", "onion"});
			this->make();
			// A second pass over the same surplus, after the one in setup(). The single log line
			// below shows that the warning is not repeated.
			this->hud->update();
			EXPECT_EQ("cheese", shortName(this->button(5)));
			ASSERT_EQ(1u, this->keldaLines().size());
			EXPECT_TRUE(this->keldaLines()[0].contains("8 items"));
			// A click on the last slot takes the sixth item.
			this->click(5);
			// The second cheese is gone and the tomato behind it moves into the last slot. Seven
			// items are left, still one more than the slots can show.
			EXPECT_EQ((darray<dstr>{"tomato", "cheese", "onion", "salad", "stew", "tomato", "onion"}), namesOf(this->state->items));
			EXPECT_EQ("tomato", shortName(this->button(5)));
		}
	} // namespace
} // namespace kelda::test
