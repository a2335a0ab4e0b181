/*
 * Follows one customer's order from its creation through serving to checkout, with the fixture's
 * kitchen holding the items, the stock and the log. An order is built from named items, categories
 * or free random choices; serving takes matching items out of the stock and may pay bonuses;
 * checkout pays the score and the tip. The customer's state follows from its flags, its timers and
 * its list of open items, so the tests set these directly to reach the point they need. Random
 * choices are made repeatable by seeding before the order starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Upgradable.h"
#include "support/CustomerKitchen.h"
#include "tarvos/Interpreter.h"

namespace kelda::test
{
	using game::Customer;
	using State = game::Customer::State;
	using ::testing::ElementsAre;
	using ::testing::IsEmpty;

	namespace
	{
		// Final items A (no recipe), B (two ingredients) and C (four), B and C of the category K.
		class CustomerOrderTest : public CustomerKitchenTest
		{
		protected:
			// A new guest for each test. The mood checks below depend on its maximum mood of 5.
			Customer* guest = nullptr;

			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				// The capture puts the level back when the test ends.
				dorvik::Log::levelDebug = true;
				this->addItem("A");
				this->addItem("B", {"bread", "cheese"})->categories = {"K"};
				this->addItem("C", {"bread", "cheese", "tomato", "tomato"})->categories = {"K", "large"};
				// Only these can be ordered. Ingredients such as bread are known items too, but
				// are refused in an order.
				this->state->finalItems = {this->item("A"), this->item("B"), this->item("C")};
				this->guest = this->addCustomer("guest", "line_guest");
				this->guest->maxMood = 5;
			}

			// Puts new items into the stock that tryServe takes from; names may repeat.
			void give(const darray<dstr>& names)
			{
				for (const dstr& name : names)
				{
					this->state->items.add(this->newItem(name));
				}
			}

			// The same draws the order takes: index (n * r) / 2^30 with r of two 15-bit draws.
			static darray<dstr> expectedDraws(const darray<dstr>& pool, int count)
			{
				darray<dstr> names;
				for (int i = 0; i < count; ++i)
				{
					// The two draws stand in separate statements because their order matters: the
					// first gives the upper 15 bits. With r below 2^30 the index stays below the
					// pool size. For a pool of 8 and r = 2^29 it is (8 * 2^29) >> 30 = 4. The
					// product needs 64 bits.
					const int64_t high = dorvik::rand();
					const int64_t r = (high << 15) | dorvik::rand();
					names.add(pool[(int)((pool.size() * r) >> 30)]);
				}
				return names;
			}
		};
	} // namespace

	TEST_F(CustomerOrderTest, FreeChoicesComeFromAPoolWeightedTowardsSimpleItems)
	{
		// A fills four of the eight slots, B three and C one, so an item with fewer ingredients is
		// drawn more often. The order of the slots matters too, since a draw picks by index.
		const darray<dstr> pool = {"A", "A", "A", "A", "B", "B", "B", "C"};
		dorvik::srand(4242);
		const darray<dstr> expected = expectedDraws(pool, 12);
		// The same seed again, so the order sees the draws used for the prediction. A further
		// random draw inside startOrder, or one fewer, would shift the names.
		dorvik::srand(4242);
		this->guest->startOrder(12, {});
		EXPECT_EQ(this->guest->orderNames, expected);
		EXPECT_EQ(this->guest->currentOrderNames, expected);
		EXPECT_EQ(this->guest->orderDefinition.size(), 12);

		dorvik::srand(7);
		this->guest->startOrder(8000, {});
		dmap<dstr, int> counts;
		for (const dstr& name : this->guest->orderNames)
		{
			counts[name] = (counts.hasKey(name) ? counts[name] : 0) + 1;
		}
		// Eight thousand draws over eight slots give about 1000 per slot: 4000 for A, 3000 for B
		// and 1000 for C. With the seed fixed, the counts are the same in each run.
		EXPECT_NEAR(counts["A"], 4000, 200);
		EXPECT_NEAR(counts["B"], 3000, 200);
		EXPECT_NEAR(counts["C"], 1000, 150);
		const std::vector<dstr> lines = this->keldaLines();
		EXPECT_EQ(lines.back(), "DEBUG: Creating order from possible items: A, B, C");
	}

	TEST_F(CustomerOrderTest, NamedItemsCategoriesAndBlankEntries)
	{
		dorvik::srand(1);
		this->guest->startOrder({"A", "", "K"});

		// Three entries give two items, because the blank one adds nothing to the order. It does
		// stay in the definition checked below.
		ASSERT_EQ(this->guest->orderNames.size(), 2);
		EXPECT_EQ(this->guest->orderNames[0], "A");
		// A category stands for one of its final items, and the draw decides which.
		EXPECT_THAT((darray<dstr>{"B", "C"}), ::testing::Contains(this->guest->orderNames[1]));
		EXPECT_THAT(this->guest->orderDefinition, ElementsAre("A", "", "K"));
		EXPECT_THAT(this->keldaLines(), IsEmpty());
	}

	TEST_F(CustomerOrderTest, TheBlacklistKeepsFreeChoicesOutOfItsCategoriesButNotNamedOnes)
	{
		dorvik::srand(3);
		// B and C both belong to K, which leaves A as the only possible choice for all 200 draws.
		this->guest->startOrder(200, {"K"});
		EXPECT_THAT(this->guest->currentOrderCategoryBlacklist, ElementsAre("K"));
		for (const dstr& name : this->guest->orderNames)
		{
			EXPECT_EQ(name, "A");
		}
		EXPECT_EQ(this->guest->orderNames.size(), 200);
		const std::vector<dstr> lines = this->keldaLines();
		EXPECT_EQ(lines.front(), "DEBUG: Customer has order-category blacklist: K");

		// C belongs to both blacklisted categories and is still ordered, since it is asked for by
		// name. The category entry K is filled as well, so the blacklist only limits free choices.
		this->guest->_startOrder({"K", "C"}, {"K", "large"});
		EXPECT_EQ(this->guest->orderNames.size(), 2);
		EXPECT_EQ(this->guest->orderNames[1], "C");
	}

	TEST_F(CustomerOrderTest, TheDefinitionsBlacklistJoinsTheGivenOne)
	{
		this->guest->customerData->orderCategoryBlacklist = {"large", "K"};
		this->guest->startOrder(1, {"K", "spicy"});
		// The given categories come first, then those of the definition that are not yet in the
		// list, so K appears once.
		EXPECT_THAT(this->guest->currentOrderCategoryBlacklist, ElementsAre("K", "spicy", "large"));
	}

	TEST_F(CustomerOrderTest, OrderEntriesThatCannotBeOrderedAreLoggedAndDropped)
	{
		// One definition, the names that survive it and the single line it logs. An entry that
		// cannot be ordered does not stop the others: "bread" is dropped and "A" stays.
		struct Case
		{
			darray<dstr> definition;
			darray<dstr> orderNames;
			const char* error;
		};
		const Case cases[] = {
		    {{"bread"},
		     {},
		     "ERROR: Order for customer 'guest' contains 'bread' which is an item, but it is not an item that can be ordered in this "
		     "level!"},
		    {{"A", "bread"},
		     {"A"},
		     "ERROR: Order for customer 'guest' contains 'bread' which is an item, but it is not an item that can be ordered in this "
		     "level!"},
		    {{"soup", "A"},
		     {"A"},
		     "ERROR: Order for customer 'guest' contains 'soup' which is an item category available not in this level!"},
		};
		for (const Case& entry : cases)
		{
			// The log is emptied and its count of set-up lines reset for each row, so that a row
			// sees only its own error.
			this->log.clear();
			this->setUpLines = 0;
			this->guest->startOrder(entry.definition);
			EXPECT_EQ(this->guest->orderNames, entry.orderNames);
			EXPECT_THAT(this->keldaLines(), ElementsAre(entry.error));
		}
		this->guest->waiting = true;
		this->guest->startOrder({"bread"});
		// Starting an order clears the waiting flag, so it has to be set again. An order whose
		// only entry was dropped has nothing to serve, and the customer goes straight on to
		// waiting for the checkout.
		this->guest->waiting = true;
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForCheckout);
	}

	TEST_F(CustomerOrderTest, AFreeOrderWithoutPossibleItemsStaysEmpty)
	{
		// B is the only final item and its category is blacklisted, so the pool is empty. The
		// order then stays empty with an error, whatever number was asked for.
		this->state->finalItems = {this->item("B")};
		this->guest->startOrder(2, {"K"});
		EXPECT_THAT(this->guest->orderNames, IsEmpty());
		const std::vector<dstr> lines = this->keldaLines();
		EXPECT_EQ(lines.back(), "ERROR: No available items to generate customer order!");
	}

	TEST_F(CustomerOrderTest, StartingAnOrderResetsTimersAndFlags)
	{
		this->guest->waiting = true;
		this->guest->timeWaited = 3.0f;
		this->guest->timeThought = 1.0f;
		this->guest->checkedOut = true;
		this->guest->orderServedFull = true;
		this->guest->startOrder({"A"});
		EXPECT_FALSE(this->guest->waiting);
		EXPECT_EQ(this->guest->timeWaited, 0.0f);
		EXPECT_EQ(this->guest->timeThought, 0.0f);
		EXPECT_FALSE(this->guest->checkedOut);
		EXPECT_FALSE(this->guest->orderServedFull);

		this->guest->timeWaited = 3.0f;
		// Changing an order replaces its names but, unlike starting one, keeps the time already
		// waited.
		this->guest->changeOrder({"B"});
		EXPECT_THAT(this->guest->orderNames, ElementsAre("B"));
		EXPECT_EQ(this->guest->timeWaited, 3.0f);
	}

	TEST_F(CustomerOrderTest, APartialServeTakesMatchingItemsAndKeepsTheRest)
	{
		this->seatWaiting(this->guest, {"A", "A", "B"});
		this->state->finalItems = {this->item("A"), this->item("B"), this->item("C")};
		this->give({"A", "B", "C"});

		// The guest wants A, A and B, and the stock holds A, B and C. One A and the B are taken,
		// which leaves an A still wanted and the C in stock.
		EXPECT_TRUE(this->guest->tryServe());

		EXPECT_THAT(this->guest->currentOrderNames, ElementsAre("A"));
		EXPECT_THAT(namesOf(this->state->items), ElementsAre("C"));
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForServe);
		EXPECT_TRUE(paid().empty());
		EXPECT_EQ(this->state->score, 0);
		// Items are counted when they are handed over, not when the order is complete.
		EXPECT_EQ(ludra::Profile::getIntMap("ItemsServed"), (dmap<dstr, int>{{"A", 1}, {"B", 1}}));
	}

	TEST_F(CustomerOrderTest, ServingAWholeOrderQuicklyPaysBothBonusesAndStartsConsuming)
	{
		this->seatWaiting(this->guest, {"A", "B"});
		this->guest->timeWaited = 3.0f;
		this->give({"B", "A"});

		EXPECT_TRUE(this->guest->tryServe());

		// Two separate payments, 10 and 5, add up to the score of 15 below. The order of the items
		// in the stock does not matter for the full-order bonus.
		EXPECT_EQ(paid(), (std::vector<PaidScore>{{this->guest, 10, "full-order"}, {this->guest, 5, "quick-serve"}}));
		EXPECT_EQ(this->state->score, 15);
		EXPECT_TRUE(this->guest->isOrderServedFull());
		EXPECT_TRUE(this->guest->isOrderServedQuick());
		EXPECT_EQ(this->guest->getCurrentState(), State::Consuming);
		// Completing the order sets the time the customer will spend consuming, which keeps it in
		// that state.
		EXPECT_EQ(this->guest->timeConsumed, 4.0f);
		EXPECT_TRUE(this->guest->interpreter->hasScripts());
		EXPECT_THAT(this->state->items, IsEmpty());
	}

	TEST_F(CustomerOrderTest, BonusesAreJudgedAtTheServeThatCompletesTheOrder)
	{
		struct Case
		{
			// One inner list per call of tryServe.
			darray<darray<dstr>> serves;
			// Set just before the final serve, the only moment at which the waiting time is
			// judged.
			float waitedBeforeLast;
			std::vector<dstr> bonuses;
		};
		// Serving in two parts loses the full-order bonus but can still be quick at 3.0. At 6.0
		// neither is paid. A single serve at 5.0 earns the full-order bonus but no longer counts
		// as quick.
		const Case cases[] = {
		    {{{"A"}, {"B"}}, 3.0f, {"quick-serve"}},
		    {{{"A"}, {"B"}}, 6.0f, {}},
		    {{{"A", "B"}}, 5.0f, {"full-order"}},
		};
		for (const Case& entry : cases)
		{
			paid().clear();
			this->seatWaiting(this->guest, {"A", "B"});
			this->state->finalItems = {this->item("A"), this->item("B"), this->item("C")};
			for (int i = 0; i < entry.serves.size(); ++i)
			{
				if (i == entry.serves.size() - 1)
				{
					this->guest->timeWaited = entry.waitedBeforeLast;
				}
				this->give(entry.serves[i]);
				EXPECT_TRUE(this->guest->tryServe());
			}
			std::vector<dstr> names;
			for (const PaidScore& score : paid())
			{
				names.push_back(score.name);
			}
			EXPECT_EQ(names, entry.bonuses);
			// Ends the consuming time started by the completed order, since the next row seats the
			// same guest again.
			this->guest->timeConsumed = 0.0f;
		}

		paid().clear();
		// An order of one item cannot be served in parts, and it earns no full-order bonus, only
		// the one for speed.
		this->seatWaiting(this->guest, {"A"});
		this->give({"A"});
		EXPECT_TRUE(this->guest->tryServe());
		ASSERT_EQ(paid().size(), 1u);
		EXPECT_EQ(paid()[0].name, "quick-serve");
	}

	TEST_F(CustomerOrderTest, ServingRefusesOutsideWaitingForServeAndWithoutAMatch)
	{
		this->seatWaiting(this->guest, {"A"});
		this->give({"C"});
		// Without a match nothing changes: the item stays in stock and the profile gets no entry.
		EXPECT_FALSE(this->guest->tryServe());
		EXPECT_THAT(namesOf(this->state->items), ElementsAre("C"));
		EXPECT_EQ(this->profile->get("ItemsServed"), "");

		this->give({"A"});
		// The stock now holds the wanted A, so the cleared waiting flag alone causes the refusal.
		this->guest->waiting = false;
		EXPECT_FALSE(this->guest->tryServe());
		EXPECT_THAT(this->guest->currentOrderNames, ElementsAre("A"));
	}

	TEST_F(CustomerOrderTest, ServingCountsItemsInTheProfileAndAnnouncesUnlockedUpgradeBoosts)
	{
		data::ItemSet* sandwiches = this->data.findItemSet("sandwiches");
		ASSERT_NE(sandwiches, nullptr);
		// At least two boosts are needed to show that one unlocked level announces the first and
		// not the whole list.
		ASSERT_GE(sandwiches->getUpgradeBoosts().size(), 2);
		// Three served so far, kept as text in the profile. The serve below makes it four, the
		// count at which the first level unlocks.
		this->profile->setMap("ItemsServed", {{"bread", "3"}});
		// One level unlocked once bread has been served four times.
		this->kitchenMap->unlockedLevelCount = [](data::ItemSet* itemSet)
		{ return itemSet->name == "sandwiches" && ludra::Profile::getIntMap("ItemsServed")["bread"] >= 4 ? 1 : 0; };
		this->state->finalItems.add(this->item("bread"));
		this->seatWaiting(this->guest, {"bread", "A"});
		this->state->finalItems = {this->item("A"), this->item("bread")};
		this->give({"bread"});

		EXPECT_TRUE(this->guest->tryServe());

		// The A of this order is still open, so only bread has been counted.
		EXPECT_EQ(ludra::Profile::getIntMap("ItemsServed"), (dmap<dstr, int>{{"bread", 4}}));
		const dstr first = sandwiches->getUpgradeBoosts()[0]->name;
		// The new boost has to arrive in three places: saved in the profile, listed in the game
		// state and announced once.
		EXPECT_THAT(this->profile->getArray("UpgradedItemSetUpgradeBoosts"), ElementsAre(first));
		EXPECT_THAT(this->state->unlockedUpgradeBoostNames, ElementsAre(first));
		EXPECT_THAT(announced(), ElementsAre(first));
	}

	TEST_F(CustomerOrderTest, CheckoutPaysTheMoodScoreAndCheckoutScoreAsOneAnimationThenTheTip)
	{
		this->seatWaiting(this->guest, {"A"});
		// Nothing is left to serve, so the guest is waiting for the checkout.
		this->guest->currentOrderNames.clear();
		this->guest->completeInteractionOnCheckout = false;
		this->guest->moodScores = {{3, 30}};
		this->guest->checkoutScore = 15;
		this->guest->timeWaited = 25.0f;
		// The score depends on this: only mood 3 has an entry in the mood scores above. If the
		// mood rules change, the test stops here and not at a confusing sum.
		ASSERT_EQ(this->guest->getMood(), 3);
		data::Upgradable* oven = this->data.findUpgradable("oven");
		// The tip comes from the first level of an upgradable that stands on the map.
		oven->levels[0]->boostBonusScore = 4;
		auto* upgradable = new game::Upgradable();
		upgradable->upgradableData = oven;
		upgradable->id = "oven_1";
		this->map->addMapObject(upgradable);

		EXPECT_TRUE(this->guest->tryCompleteCheckout());

		// Mood score 30 and checkout score 15 are paid together as 45, then the tip of 4
		// separately, for a total of 49.
		EXPECT_EQ(paid(), (std::vector<PaidScore>{{this->guest, 45, ""}, {this->guest, 4, "bonus"}}));
		EXPECT_EQ(this->state->score, 49);
		EXPECT_TRUE(this->guest->isCheckedOut());
		EXPECT_TRUE(this->guest->checkedOutBonusTip);
		EXPECT_EQ(this->guest->getCurrentState(), State::Leaving);
		// A customer that has checked out is refused, so the score cannot be paid twice.
		EXPECT_FALSE(this->guest->tryCompleteCheckout());
	}

	TEST_F(CustomerOrderTest, CheckoutAtMoodZeroWithoutCheckoutScorePaysNothing)
	{
		this->seatWaiting(this->guest, {"A"});
		this->guest->checkoutScore = 0;
		this->guest->timeWaited = 100.0f;
		ASSERT_EQ(this->guest->getMood(), 0);
		// Completes the checkout directly, while the order is still open. The guest counts as
		// checked out even though there was nothing to pay.
		this->guest->completeCheckout();
		EXPECT_TRUE(paid().empty());
		EXPECT_EQ(this->state->score, 0);
		EXPECT_TRUE(this->guest->checkedOut);
	}

	TEST_F(CustomerOrderTest, APermanentCustomerPaysNothingAndOnlyStopsWaiting)
	{
		Customer* fixture = this->addCustomer("fixture", "line_guest", true);
		this->seatWaiting(fixture, {"A"});
		fixture->currentOrderNames.clear();
		fixture->completeCheckout();
		EXPECT_TRUE(paid().empty());
		// A permanent customer stays for further orders, so it is not marked as checked out.
		EXPECT_FALSE(fixture->checkedOut);
		EXPECT_FALSE(fixture->waiting);
	}

	TEST_F(CustomerOrderTest, CompletingAnOrderSendsTheCustomerToTheCheckoutQueue)
	{
		LineQueue* tables = this->makeQueue("tables", 1, 3);
		LineQueue* till = this->makeQueue("till", 1, 4);
		// Makes the till the queue that the guest is sent to once its order is complete.
		this->checkout = till;
		ASSERT_TRUE(tables->installCustomer(this->guest));
		this->seatWaiting(this->guest, {"A"});
		// (-1, -1) would mean that no place was taken. The guest has to hold the front place
		// first, so that the check below can show it being freed.
		ASSERT_NE(this->guest->occupyQueueFrontPosition(), ludra::Position2(-1, -1));

		this->guest->completeOrder();
		EXPECT_EQ(this->guest->queue, till);
		EXPECT_THAT(till->scripted, ElementsAre(this->guest));
		EXPECT_THAT(this->guest->previousQueueNames, ElementsAre("tables"));
		EXPECT_EQ(tables->positions[0]->customer, nullptr);
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForCheckout);

		// Completing again while already in the checkout queue must not move the guest; it only
		// adds one more script.
		const int scripts = this->guest->interpreter->scripts.size();
		this->guest->completeOrder();
		EXPECT_EQ(this->guest->queue, till);
		EXPECT_EQ(this->guest->interpreter->scripts.size(), scripts + 1);
	}

	TEST_F(CustomerOrderTest, APermanentOrderIsRefusedWithTheReason)
	{
		Customer* fixture = this->addCustomer("fixture", "line_guest", true);
		LineQueue* bar = this->makeQueue("bar", 1, 3);
		bar->orderCategoryBlacklist = {"large"};

		// Each call fails for a different reason: the guest is not permanent, the fixture has no
		// queue yet, and after it joins the bar it has an open order.
		this->guest->startPermanentCustomerOrder(1, {}, nullptr);
		fixture->startPermanentCustomerOrder(1, {}, nullptr);
		ASSERT_TRUE(bar->addCustomer(fixture));
		fixture->waiting = true;
		fixture->currentOrderNames = {"A"};
		fixture->startPermanentCustomerOrder(1, {}, nullptr);
		EXPECT_THAT(this->keldaLines(),
		            ElementsAre("ERROR: Cannot create order for customer 'guest', not a permanent customer!",
		                        "ERROR: Cannot create order for customer 'fixture', no queue!",
		                        "DEBUG: Adding customer 'fixture' to queue: bar", "DEBUG: Customer 'fixture' occupied queue-position 0.",
		                        "ERROR: Cannot create order for customer 'fixture', another order is already being processed!"));

		// With the open order cleared, the same customer is accepted.
		fixture->currentOrderNames.clear();
		const darray<dstr> extra = {"K"};
		fixture->startPermanentCustomerOrder(3, {}, &extra);
		// The queue's own blacklist comes first and the extra one is added to it. K rules out B
		// and C, so the three free choices can only be A, whatever is drawn.
		EXPECT_THAT(fixture->currentOrderCategoryBlacklist, ElementsAre("large", "K"));
		EXPECT_THAT(fixture->orderNames, ElementsAre("A", "A", "A"));
		EXPECT_TRUE(fixture->waiting);
		// One script in total, so the two refused calls on this customer added none.
		EXPECT_EQ(fixture->interpreter->scripts.size(), 1);
		EXPECT_EQ(fixture->getCurrentState(), State::WaitingForServe);
	}
} // namespace kelda::test
