/*
 * Runs stock and cooking stations against a small kitchen and reads back what they answer. The
 * fixture defines items, recipes and processors, places stations that refer to them by name, and
 * sets which items count as available or final. Tests then write a station's fields directly, such
 * as stock, cooking time or cooldown, and ask checkExecute, execute or getImageName for the
 * outcome. Taking an ingredient depends on more than its own station: the inventory, the
 * ingredients already collected and the state of the pot and mixer weigh in too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Kitchen.h"

// Stock and cooking stations: whether the player may take their item now, cooking, stock and images.
namespace kelda::test
{
	namespace
	{
		using ExecuteResult = game::MapItemBase::ExecuteResult;
		using ::testing::ElementsAre;

		class StockStationTest : public KitchenTest
		{
		protected:
			// The crate has no stock limit: its count stays at 0 and it can still be taken from.
			// The shelf starts at 2 and holds at most 3.
			game::MapItem* crate = nullptr;
			game::MapItem* shelf = nullptr;
			game::MapItem* stove = nullptr;
			game::MapItem* eggs = nullptr;
			game::MapItem* tomatoes = nullptr;
			game::MapItemProcessor* pot = nullptr;
			game::MapItemProcessor* mixer = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				// egg + milk make batter, which only the mixer turns into a pancake.
				this->addItem("egg");
				this->addItem("milk");
				this->addItem("batter", {"egg", "milk"});
				this->addItem("pancake");
				this->addMapItemData("egg_box", "egg");
				this->addMapItemData("tomato_bin", "tomato", 5);
				this->addProcessorData("mixer", "batter", "pancake");
				this->crate = this->addMapItem("crate", "bread_crate");
				this->shelf = this->addMapItem("shelf", "cheese_shelf", 2);
				this->stove = this->addMapItem("stove", "stove");
				this->eggs = this->addMapItem("eggs", "egg_box");
				this->tomatoes = this->addMapItem("tomatoes", "tomato_bin", 2);
				this->pot = this->addProcessor("pot", "pot");
				this->mixer = this->addProcessor("mixer", "mixer");
				// Tomato is not among the available items, so taking one depends on a processor
				// that accepts it.
				this->state->availableItems = {this->item("bread"), this->item("cheese"), this->item("egg"), this->item("milk"),
				                               this->item("batter")};
				this->state->finalItems = {this->item("sandwich"), this->item("pancake"), this->item("tomato_soup")};
				this->state->inventoryLimit = 2;
			}

			// Two sandwiches reach the inventory limit of 2 exactly, so no further final item
			// fits.
			void fillInventory()
			{
				this->state->items.add(this->newItem("sandwich"));
				this->state->items.add(this->newItem("sandwich"));
			}
		};

		TEST_F(StockStationTest, CookingStationsStartCookingRefuseWhileCookingAndRestartWhenBurnt)
		{
			// A burnt station is no longer processing, but its time is past 4 + 6 = 10, so 10.5
			// may start over. At 5.0 the food is cooked and not yet burnt, which makes the check
			// turn to the item to hand out.
			struct Case
			{
				const char* what;
				bool processing;
				float time;
				ExecuteResult expected;
			};
			// Process time 4, overprocess time 6; the stove's item is not defined.
			const Case cases[] = {
			    {"idle", false, 0.0f, ExecuteResult::Ok},
			    {"cooking", true, 1.0f, ExecuteResult::Failed},
			    {"burnt", false, 10.5f, ExecuteResult::Ok},
			    {"cooked, but its item is unknown", true, 5.0f, ExecuteResult::StockEmpty},
			};
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				this->stove->processing = c.processing;
				this->stove->processingTime = c.time;
				EXPECT_EQ(this->stove->checkExecute(), c.expected);
			}
		}

		TEST_F(StockStationTest, TakingDecidesByStockFinalItemsRecipesAndProcessors)
		{
			struct Case
			{
				const char* what;
				const char* station;
				darray<dstr> ingredients;
				bool fullInventory;
				// Written to the shelf alone; the other stations keep the stock they were placed
				// with.
				int shelfStock;
				bool mixerBusy;
				bool mixerVisible;
				ExecuteResult expected;
			};
			// With 2 of 2 slots taken, bread still passes because alone it only starts a sandwich.
			// Cheese on top of bread would finish one, and the finished sandwich has no slot to go
			// to.
			const Case cases[] = {
			    {"an empty stock", "shelf", {}, false, 0, false, true, ExecuteResult::StockEmpty},
			    {"a final item with room", "final", {}, false, 2, false, true, ExecuteResult::Ok},
			    {"a final item, inventory full", "final", {}, true, 2, false, true, ExecuteResult::InventoryFull},
			    {"bread leads to a sandwich", "crate", {}, false, 2, false, true, ExecuteResult::Ok},
			    {"bread leads to a sandwich it would not complete, inventory full", "crate", {}, true, 2, false, true, ExecuteResult::Ok},
			    {"cheese would complete a sandwich into a full inventory",
			     "shelf",
			     {"bread"},
			     true,
			     2,
			     false,
			     true,
			     ExecuteResult::InventoryFull},
			    {"bread after cheese starts a new sandwich", "crate", {"cheese"}, false, 2, false, true, ExecuteResult::Ok},
			    {"egg leads to batter the mixer takes", "eggs", {}, false, 2, false, true, ExecuteResult::Ok},
			    {"egg leads to batter, mixer busy", "eggs", {}, false, 2, true, true, ExecuteResult::StockEmpty},
			    {"egg leads to batter, mixer hidden", "eggs", {}, false, 2, false, false, ExecuteResult::StockEmpty},
			    {"tomato goes into the pot", "tomatoes", {}, false, 2, false, true, ExecuteResult::Ok},
			};
			this->addMapItemData("sandwich_tray", "sandwich");
			game::MapItem* tray = this->addMapItem("tray", "sandwich_tray");
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				// The cases share one state. The loop adds ingredients below but has no other line
				// that takes them out again.
				this->state->_releaseCaptured(false);
				// The list holds raw pointers, so the entries are deleted before the list is
				// emptied; clearing first would lose them.
				for (game::Item* entry : this->state->items)
				{
					delete entry;
				}
				this->state->items.clear();
				for (const dstr& name : c.ingredients)
				{
					this->state->ingredients.add(this->newItem(name));
				}
				if (c.fullInventory)
				{
					this->fillInventory();
				}
				this->shelf->stockCount = c.shelfStock;
				// A running cooldown is what makes the mixer busy here; it then refuses the
				// batter, and the egg that leads to it becomes pointless to take.
				this->mixer->cooldownTimer = c.mixerBusy ? 1.0f : 0.0f;
				this->mixer->visible = c.mixerVisible;
				// Copied into a dstr so that the comparisons below compare text and not the
				// addresses of two character arrays.
				const dstr station = c.station;
				// A name that matches none of the four falls through to the tray, which is how
				// "final" reaches it.
				game::MapItem* mapItem = station == "shelf"      ? this->shelf
				                         : station == "crate"    ? this->crate
				                         : station == "eggs"     ? this->eggs
				                         : station == "tomatoes" ? this->tomatoes
				                                                 : tray;
				EXPECT_EQ(mapItem->checkExecute(), c.expected);
			}
		}

		TEST_F(StockStationTest, AnIngredientNothingUsesAndNoProcessorTakesIsEmptyStock)
		{
			// The bin still holds 2 tomatoes, so both refusals come from the pot: first hidden,
			// then visible again but cooling down. Showing it again in between keeps the two
			// causes apart.
			this->pot->visible = false;
			EXPECT_EQ(this->tomatoes->checkExecute(), ExecuteResult::StockEmpty);
			this->pot->visible = true;
			this->pot->cooldownTimer = 0.5f;
			EXPECT_EQ(this->tomatoes->checkExecute(), ExecuteResult::StockEmpty);
		}

		TEST_F(StockStationTest, ExecuteStartsCookingWithItsSoundOrHandsTheItemOver)
		{
			this->stove->executing = true;
			EXPECT_TRUE(this->stove->execute());
			EXPECT_TRUE(this->stove->processing);
			EXPECT_THAT(sounds(), ElementsAre("sizzle"));

			// Bread is made a final item so that taking it puts it into the inventory and not
			// among the ingredients.
			this->state->finalItems.add(this->item("bread"));
			this->crate->executing = true;
			EXPECT_TRUE(this->crate->execute());
			EXPECT_THAT(namesOf(this->state->items), ElementsAre("bread"));
			// The executing flag is not set again, and with 1 of 2 slots used a full inventory
			// cannot be the reason for the refusal.
			EXPECT_FALSE(this->crate->execute());
		}

		TEST_F(StockStationTest, ResetTakesOnlyALimitedStockDownAndNeverBelowZero)
		{
			this->crate->reset();
			EXPECT_EQ(this->crate->stockCount, 0);
			// Reset starts the cooldown as well: cooldownTimer takes over the 1.5 from
			// currentCooldownTime.
			this->shelf->currentCooldownTime = 1.5f;
			this->shelf->reset();
			EXPECT_EQ(this->shelf->stockCount, 1);
			EXPECT_FLOAT_EQ(this->shelf->cooldownTimer, 1.5f);
			// The stock goes from 1 to 0 on the first of these calls, and the second leaves it
			// there.
			this->shelf->reset();
			this->shelf->reset();
			EXPECT_EQ(this->shelf->stockCount, 0);
		}

		TEST_F(StockStationTest, StockWritesAreHeldWithinTheLimit)
		{
			struct Case
			{
				game::MapItem* station;
				int written;
				int stored;
			};
			// The shelf cuts 7 down to its limit of 3 and raises -2 to 0. The crate has no limit,
			// so writing 4 leaves its count at 0.
			const Case cases[] = {{this->shelf, 7, 3}, {this->shelf, -2, 0}, {this->shelf, 2, 2}, {this->crate, 4, 0}};
			for (const Case& c : cases)
			{
				c.station->setStockCount(c.written);
				EXPECT_EQ(c.station->stockCount, c.stored) << c.written;
			}
		}

		TEST_F(StockStationTest, ImagesFollowStockCookingAndBurning)
		{
			data::MapItem* definition = this->data.findMapItem("stove");
			// The stove was placed before these names are set, so it has to read them from the
			// shared definition when asked for its image. Four images over a process time of 4
			// give one second each: 0.99 is still p0 and 3.99 is p3.
			definition->processingImageNames = {"p0", "p1", "p2", "p3"};
			definition->overprocessedImageNames = {"b0", "b1", "b2"};
			struct Case
			{
				bool processing;
				float time;
				float cooldown;
				const char* image;
			};
			// Process time 4, overprocess time 6: burnt from 10 on.
			const Case cases[] = {
			    {false, 0.0f, 0.0f, "p0"},   {true, 0.0f, 0.0f, "p0"},
			    {true, 0.99f, 0.0f, "p0"},   {true, 3.0f, 0.0f, "p3"},
			    {true, 3.99f, 0.0f, "p3"},   {true, 5.0f, 0.0f, "stove.png"},
			    {false, 10.0f, 1.0f, "b0"},  {false, 10.25f, 1.0f, "b1"},
			    {false, 10.45f, 1.0f, "b2"}, {false, 11.0f, 1.0f, "stove_cool.png"},
			    {false, 11.0f, 0.0f, "p0"},
			};
			for (const Case& c : cases)
			{
				this->stove->processing = c.processing;
				this->stove->processingTime = c.time;
				// While the cooldown runs, the burnt images play from 10 on and give way to the
				// cooling image by 11. With the cooldown at 0 the same time of 11 shows the idle
				// image p0 again.
				this->stove->cooldownTimer = c.cooldown;
				EXPECT_EQ(this->stove->getImageName(), c.image) << c.processing << " " << c.time << " " << c.cooldown;
			}
			this->shelf->stockCount = 0;
			EXPECT_EQ(this->shelf->getImageName(), "shelf_empty.png");
			this->shelf->stockCount = 1;
			// The delay keeps the empty image up although an item is already in stock.
			this->shelf->displayDelayTime = 0.3f;
			EXPECT_EQ(this->shelf->getImageName(), "shelf_empty.png");
			this->shelf->displayDelayTime = 0.0f;
			EXPECT_EQ(this->shelf->getImageName(), "");
		}

		TEST_F(StockStationTest, ACookedItemDoesNotBurnWhileThePlayerIsOnTheWayOrTheStationIsCaptured)
		{
			this->stove->processing = true;
			// Exactly the process time, so from here any progress counts towards burning. With
			// both speeds at 1, an update of 3 seconds that is not held back gives 4 + 3 = 7.
			this->stove->processingTime = 4.0f;
			this->stove->processingSpeed = 1.0f;
			this->stove->overprocessingSpeed = 1.0f;
			this->stove->activationLocks = 1;
			this->stove->update(3.0f);
			EXPECT_FLOAT_EQ(this->stove->processingTime, 4.0f);
			this->stove->activationLocks = 0;
			this->state->capturedMapItems.add(this->stove);
			this->stove->update(3.0f);
			EXPECT_FLOAT_EQ(this->stove->processingTime, 4.0f);
			this->state->capturedMapItems.clear();
			this->stove->update(3.0f);
			EXPECT_FLOAT_EQ(this->stove->processingTime, 7.0f);
		}

		TEST_F(StockStationTest, OnlyVisibleStationsWithAKnownItemOrAScriptCanBeActivated)
		{
			EXPECT_TRUE(this->crate->canActivate());
			EXPECT_FALSE(this->stove->canActivate());
			this->stove->activationScript = "stove.lua";
			EXPECT_TRUE(this->stove->canActivate());
			// The visible flag is left alone; an alpha of 0 is enough to count as not visible.
			this->crate->alpha = 0;
			EXPECT_FALSE(this->crate->canActivate());
		}
	} // namespace
} // namespace kelda::test
