#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LevelPlay.h"

// Each mechanic of the first restaurant as its levels use it, played without a window
// (support/LevelPlay.h): every level's first parties served with the stations it opens, the oven and
// its shelf, the brewing coffee machine, the stove that burns, the regular at the window, the seated
// groups, the combo at the register, the tray upgrade, and the tasks that count or watch them.
namespace olvena::test
{
	namespace
	{
		using LevelMechanicsTest = LevelPlay;

		struct LevelCase
		{
			const char* name;
			// The optional stations and tables the level opens (the pot, the stove and the register always are).
			std::vector<std::string> open;
			// The first parties served one at a time; on a day of big tables only the first, as the next
			// table's hearts run out while a cook this slow serves a whole table.
			int parties = 3;
		};

		const std::vector<std::string> everything = {"bread_box",   "cheese_box", "tomato_box",   "table_small",
		                                            "table_large", "oven",       "pastry_shelf", "coffee_machine"};

		const std::vector<std::string> hotCounter = {"fish_crate", "grill", "potato_sack", "fryer", "bun_basket", "fillet_board"};
		const std::vector<std::string> withBar = [] {
			std::vector<std::string> result = hotCounter;
			result.push_back("lemonade_tap");
			return result;
		}();
		const std::vector<std::string> withTables = [] {
			std::vector<std::string> result = withBar;
			result.insert(result.end(), {"table_round", "table_long"});
			return result;
		}();
		const std::vector<std::string> fishHouse = [] {
			std::vector<std::string> result = withTables;
			result.insert(result.end(), {"ice_cream_freezer", "berry_bowl"});
			return result;
		}();

		const std::vector<std::string> pastaCounter = {"pasta_box", "pasta_pot", "sauce_pot"};
		const std::vector<std::string> withOven = {"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven"};
		const std::vector<std::string> withSalads = {"pasta_box",  "pasta_pot",     "sauce_pot",  "dough_tray",
		                                             "pizza_oven", "lettuce_crate", "tomato_bowl"};
		const std::vector<std::string> withEspresso = {"pasta_box",  "pasta_pot",     "sauce_pot",   "dough_tray",
		                                               "pizza_oven", "lettuce_crate", "tomato_bowl", "espresso_machine"};
		const std::vector<std::string> withDiningRoom = {"pasta_box",   "pasta_pot",        "sauce_pot",     "dough_tray",  "pizza_oven",
		                                                 "lettuce_crate", "tomato_bowl", "espresso_machine", "table_terrace", "table_family"};
		const std::vector<std::string> trattoria = {"pasta_box",   "pasta_pot",        "sauce_pot",   "dough_tray",    "pizza_oven",  "lettuce_crate",
		                                            "tomato_bowl", "espresso_machine", "gelato_cart", "table_terrace", "table_family"};

		const std::vector<std::string> cheeseStall = {"bread_basket", "cheese_board"};
		const std::vector<std::string> withGrill = {"bread_basket", "cheese_board", "corn_basket", "corn_grill"};
		const std::vector<std::string> withPress = {"bread_basket", "cheese_board", "corn_basket", "corn_grill", "orange_crate", "juice_press"};
		const std::vector<std::string> withBerries = {"bread_basket", "cheese_board", "corn_basket",  "corn_grill",
		                                              "orange_crate", "juice_press",  "berry_basket", "cream_jug"};
		const std::vector<std::string> market = {"bread_basket", "cheese_board", "corn_basket", "corn_grill",    "orange_crate",
		                                         "juice_press",  "berry_basket", "cream_jug",   "table_trestle", "table_picnic"};

		const LevelCase levels[] = {
		    {"bertin_restaurant_1", {}},
		    {"bertin_restaurant_2", {"bread_box", "cheese_box"}},
		    {"bertin_restaurant_3", {"bread_box", "cheese_box", "tomato_box"}},
		    {"bertin_restaurant_4", {"bread_box", "cheese_box", "tomato_box"}},
		    {"bertin_restaurant_5", {"bread_box", "cheese_box", "tomato_box", "table_small", "table_large"}},
		    {"bertin_restaurant_6", {"bread_box", "cheese_box", "tomato_box", "table_small", "table_large"}},
		    {"bertin_restaurant_7", {"bread_box", "cheese_box", "tomato_box", "table_small", "table_large", "oven", "pastry_shelf"}},
		    {"bertin_restaurant_8", everything},
		    {"bertin_restaurant_9", everything},
		    {"bertin_restaurant_10", everything},
		    {"bertin_restaurant_x1", {}},
		    {"bertin_restaurant_x2", {"tomato_box"}},
		    {"bertin_restaurant_x3", {"bread_box", "cheese_box", "tomato_box", "table_small", "table_large"}},
		    {"bertin_restaurant_x4", {"bread_box", "cheese_box", "oven", "pastry_shelf"}},
		    {"bertin_restaurant_x5", everything},
		    // The fish house opens its counters one after the other: the bar with its own line on the fourth
		    // day, the tables on the fifth, the desserts on the seventh.
		    {"marisel_restaurant_1", {"fish_crate", "grill"}},
		    {"marisel_restaurant_2", {"fish_crate", "grill", "potato_sack", "fryer"}},
		    {"marisel_restaurant_3", hotCounter},
		    {"marisel_restaurant_4", withBar},
		    {"marisel_restaurant_5", withTables},
		    {"marisel_restaurant_6", withTables},
		    {"marisel_restaurant_7", fishHouse},
		    {"marisel_restaurant_8", fishHouse},
		    {"marisel_restaurant_9", fishHouse},
		    // The festival opens with rushes at the pass and the bar at once: a bar guest served alone waits to
		    // pay behind the pass's unserved line, so a cook this slow serves nobody here; the whole-restaurant
		    // runs play the day.
		    {"marisel_restaurant_10", fishHouse, 0},
		    {"marisel_restaurant_x1", {"fish_crate", "grill"}},
		    {"marisel_restaurant_x2", hotCounter},
		    {"marisel_restaurant_x3", withTables, 1},
		    {"marisel_restaurant_x4", fishHouse},
		    {"marisel_restaurant_x5", fishHouse},
		    // The trattoria: the pasta pot on the first day, the pizza oven on the second, the salads on the third,
		    // the espresso machine on the fourth, the dining room on the fifth, the gelato cart on the sixth.
		    {"tomaso_restaurant_1", pastaCounter},
		    {"tomaso_restaurant_2", withOven},
		    {"tomaso_restaurant_3", withSalads},
		    {"tomaso_restaurant_4", withEspresso},
		    {"tomaso_restaurant_5", withDiningRoom},
		    {"tomaso_restaurant_6", trattoria},
		    {"tomaso_restaurant_7", trattoria},
		    {"tomaso_restaurant_8", trattoria},
		    {"tomaso_restaurant_9", trattoria},
		    {"tomaso_restaurant_10", trattoria},
		    // Its bonus days: the pasta pot alone, the oven alone, the pots and cold counter before the siesta,
		    // the kitchen without its dining room for the card club, everything for the whole menu.
		    {"tomaso_restaurant_x1", pastaCounter},
		    {"tomaso_restaurant_x2", {"dough_tray", "pizza_oven"}},
		    {"tomaso_restaurant_x3", {"pasta_box", "pasta_pot", "sauce_pot", "lettuce_crate", "tomato_bowl", "espresso_machine"}},
		    {"tomaso_restaurant_x4", {"pasta_box", "pasta_pot", "sauce_pot", "dough_tray", "pizza_oven", "lettuce_crate", "tomato_bowl",
		                              "espresso_machine", "gelato_cart"}},
		    {"tomaso_restaurant_x5", trattoria},
		    // The market: cheese bread on the first day, the corn grill on the second, the juice press on the
		    // third, the berries and cream on the fifth, the square's tables on the seventh.
		    {"farmer_market_1", cheeseStall},
		    {"farmer_market_2", withGrill},
		    {"farmer_market_3", withPress},
		    {"farmer_market_4", withPress},
		    {"farmer_market_5", withBerries},
		    {"farmer_market_6", withBerries},
		    {"farmer_market_7", market},
		    {"farmer_market_8", market},
		    {"farmer_market_9", market},
		    // The harvest festival's first guests fill the counter's spots: one who has eaten waits to pay behind
		    // them, so a cook this slow serves the first party only.
		    {"farmer_market_10", market, 1},
		    // Its bonus days: the first day's stall for the early birds, the grill and the press for the till's
		    // day, every stall without the tables for two hands and the school trip, everything after the festival.
		    {"farmer_market_x1", cheeseStall},
		    {"farmer_market_x2", withPress},
		    {"farmer_market_x3", withBerries},
		    {"farmer_market_x4", withBerries},
		    {"farmer_market_x5", market},
		};

		// Each restaurant's stations and tables a level may close, and those always open.
		struct Kitchen
		{
			std::string map;
			std::vector<std::string> optional;
			std::vector<std::string> always;
		};

		const Kitchen& kitchenOf(const std::string& level)
		{
			static const Kitchen kitchens[] = {{"bertin_restaurant", everything, {"pot", "stove", "checkout"}},
			                                   {"marisel_restaurant", fishHouse, {"chowder_pot", "checkout"}},
			                                   {"tomaso_restaurant", trattoria, {"minestrone_pot", "checkout"}},
			                                   {"farmer_market", market, {"apple_basket", "checkout"}}};
			for (const Kitchen& kitchen : kitchens)
			{
				if (level.rfind(kitchen.map + "_", 0) == 0)
				{
					return kitchen;
				}
			}
			throw std::runtime_error("no kitchen for " + level);
		}

		void PrintTo(const LevelCase& each, std::ostream* out) { *out << each.name; }

		class LevelOpening : public LevelPlay, public ::testing::WithParamInterface<LevelCase>
		{
		};
	} // namespace

	TEST_P(LevelOpening, OpensItsOwnStationsAndItsFirstPartiesAreServedWithThem)
	{
		const LevelCase& level = GetParam();
		this->enter(level.name);
		const Kitchen& kitchen = kitchenOf(level.name);
		for (const std::string& id : kitchen.optional)
		{
			tarvos::game::MapObject* object = this->map->getMapObject(id.c_str());
			ASSERT_NE(object, nullptr) << id;
			EXPECT_EQ(object->visible, std::find(level.open.begin(), level.open.end(), id) != level.open.end()) << id;
		}
		for (const std::string& always : kitchen.always)
		{
			ASSERT_NE(this->map->getMapObject(always.c_str()), nullptr) << always;
			EXPECT_TRUE(this->map->getMapObject(always.c_str())->visible) << always;
		}
		// Every dish a guest of the day asks for can be ordered with what it opens: a dish that goes into
		// another one of the day (a gelato once the affogato is made) is never ordered on its own.
		for (const kelda::data::Level::CustomerSpawn* spawn : this->state->level->customerSpawns)
		{
			for (const dstr& name : spawn->order)
			{
				kelda::data::Item* item = this->manager->findItem(name);
				EXPECT_TRUE(item == nullptr || this->state->finalItems.has(item)) << spawn->name.c_str() << " at " << spawn->time << " orders " << name.c_str();
			}
		}
		// The first parties served in turn as they order, each paid for at the register; a cook this slow
		// (one party at a time) may see a guest run out of patience, who is not counted.
		const int logged = this->logLines().size();
		const int parties = std::min(level.parties, (int)this->state->level->customerSpawns.size());
		int served = 0;
		while (served < parties && !this->state->isLevelCompleted())
		{
			kelda::game::Customer* guest = nullptr;
			ASSERT_TRUE(this->until([&] { return (guest = this->mostPatientGuest()) != nullptr; }, 40.0f));
			ASSERT_TRUE(this->serve(guest)) << "party " << served;
			++served;
		}
		EXPECT_EQ(served, parties);
		EXPECT_EQ(this->complaintsSince(logged), "");
	}

	INSTANTIATE_TEST_SUITE_P(Restaurant, LevelOpening, ::testing::ValuesIn(levels),
	                         [](const ::testing::TestParamInfo<LevelCase>& info)
	                         {
		                         const std::string name = info.param.name;
		                         const size_t number = name.find_last_of('_') + 1;
		                         // The first restaurant's levels keep their short names.
		                         const std::string region = name.substr(0, name.find('_'));
		                         return (region == "bertin" ? std::string("level_") : region + "_level_") + name.substr(number);
	                         });

	TEST_F(LevelMechanicsTest, TheOvenBakesCroissantsOntoTheShelfWhileTheCookStandsThere)
	{
		this->enter("bertin_restaurant_7");
		auto* shelf = this->map->getTypedMapObject<kelda::game::MapItem>("pastry_shelf");
		auto* oven = this->map->getTypedMapObject<kelda::game::MapItemGenerator>("oven");
		ASSERT_NE(shelf, nullptr);
		ASSERT_NE(oven, nullptr);
		// The day starts with three croissants of four on the shelf; three clicks take them all.
		EXPECT_EQ(shelf->stockCount, 3);
		EXPECT_EQ(shelf->getMaxStockCount(), 4);
		for (int i = 0; i < 3; ++i)
		{
			ASSERT_TRUE(this->click("pastry_shelf"));
		}
		EXPECT_EQ(this->state->items.size(), 3);
		EXPECT_EQ(shelf->stockCount, 0);
		EXPECT_EQ(shelf->getImageName(), "bertin_restaurant.stations/pastry_shelf_empty");
		EXPECT_EQ(shelf->checkExecute(), kelda::game::MapItemBase::ExecuteResult::StockEmpty);
		// One click on the oven, and the cook keeps baking while standing there until the shelf is full.
		EXPECT_TRUE(oven->isContinuous());
		ASSERT_TRUE(this->object("oven")->activate());
		ASSERT_TRUE(this->until([&] { return shelf->stockCount == 4; }, 20.0f));
		// A full shelf takes no more.
		EXPECT_FALSE(this->until([&] { return shelf->stockCount > 4; }, 5.0f));
	}

	TEST_F(LevelMechanicsTest, TheCoffeeMachineBrewsOnAClickGivesTheCupOnTheNextAndACupLeftTooLongGoesCold)
	{
		this->enter("bertin_restaurant_8");
		auto* machine = this->map->getTypedMapObject<kelda::game::MapItem>("coffee_machine");
		ASSERT_NE(machine, nullptr);
		ASSERT_TRUE(this->click("coffee_machine"));
		EXPECT_TRUE(machine->isProcessing());
		EXPECT_FALSE(this->carries("coffee"));
		EXPECT_TRUE(machine->getImageName().startsWith("bertin_restaurant.stations/coffee_machine_brewing_"));
		ASSERT_TRUE(this->until([&] { return machine->isProcessed(); }, 10.0f));
		ASSERT_TRUE(this->click("coffee_machine"));
		EXPECT_TRUE(this->carries("coffee"));
		// Brewed and left standing: the cup goes cold and a click brews a new one.
		ASSERT_TRUE(this->click("coffee_machine"));
		ASSERT_TRUE(this->until([&] { return machine->isOverprocessed(); }, 20.0f));
		EXPECT_EQ(machine->getImageName(), "bertin_restaurant.stations/coffee_machine_cold");
		ASSERT_TRUE(this->until([&] { return machine->checkExecute() == kelda::game::MapItemBase::ExecuteResult::Ok; }, 10.0f));
	}

	TEST_F(LevelMechanicsTest, ATomatoLeftOnTheStoveBurnsAndFailsTheTaskOfTheThirdLevel)
	{
		this->enter("bertin_restaurant_3");
		// Burning nothing is done by the day's end, when nothing burnt.
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		auto* stove = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("stove");
		ASSERT_NE(stove, nullptr);
		ASSERT_TRUE(this->serveNextGuest()) << "a tomato soup taken off in time burns nothing";
		EXPECT_EQ(this->flag("task_failed"), "false");
		ASSERT_TRUE(this->click("tomato_box"));
		ASSERT_TRUE(this->until([&] { return stove->isOverprocessed(); }, 20.0f));
		this->frame();
		EXPECT_EQ(this->flag("task_failed"), "true");
	}

	TEST_F(LevelMechanicsTest, TheRegularSitsAtTheWindowAllDayOrdersAgainAndAgainAndPaysNothing)
	{
		this->enter("bertin_restaurant_9");
		auto* regular = this->map->getTypedMapObject<kelda::game::Customer>("regular");
		ASSERT_NE(regular, nullptr);
		EXPECT_TRUE(regular->permanent);
		kelda::game::CustomerSingleQueue* window = this->map->findCustomerSingleQueue("window");
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(regular->queue, window);
		EXPECT_EQ(regular->getMapPosition(), window->positions[0]->node->position);
		EXPECT_EQ(regular->getCurrentState(), State::WaitingNeutral);
		// A day resumed from a save runs the init script again: the regular is not seated twice.
		this->state->_runMapInitScript();
		int regulars = 0;
		for (kelda::game::Customer* customer : this->map->getCustomers())
		{
			regulars += (customer->permanent ? 1 : 0);
		}
		EXPECT_EQ(regulars, 1);
		for (int order = 1; order <= 2; ++order)
		{
			SCOPED_TRACE(order);
			ASSERT_TRUE(this->until([&] { return regular->getCurrentState() == State::WaitingForServe; }, 70.0f));
			EXPECT_EQ(regular->currentOrderNames, darray<dstr>{"coffee"});
			const int before = this->state->score;
			ASSERT_TRUE(this->serve(regular));
			EXPECT_EQ(this->state->score - before, regular->orderServedQuick ? kelda::game::Customer::quickServeScore : 0);
			EXPECT_TRUE(this->map->getCustomers().has(regular));
			EXPECT_EQ(this->count("task_count"), order) << "the task counts the regular's servings";
		}
	}

	TEST_F(LevelMechanicsTest, AGroupSitsAtItsTableItsLeaderOrdersForAllEatsAndPaysAtTheRegister)
	{
		this->enter("bertin_restaurant_5");
		kelda::game::CustomerMultiQueue* table = this->map->findCustomerMultiQueue("table_small");
		ASSERT_NE(table, nullptr);
		EXPECT_EQ(table->activationObject, this->map->getMapObject("table_small"));
		// The first party is two guests for the small table: seated at once, the first leads.
		ASSERT_TRUE(this->until([&] { return table->isReady(); }, 20.0f));
		const darray<kelda::game::Customer*> group = table->getCustomers();
		ASSERT_EQ(group.size(), 2);
		kelda::game::Customer* leader = group[0];
		EXPECT_TRUE(leader->leaderBehavior);
		EXPECT_EQ(group[1]->leader, leader);
		ASSERT_TRUE(this->until([&] { return leader->getCurrentState() == State::WaitingForServe; }, 10.0f));
		EXPECT_EQ(leader->currentOrderNames.size(), 2) << "the leader orders for the table";
		EXPECT_NE(group[1]->getCurrentState(), State::WaitingForServe);
		// Served at the table; the leader eats, then pays for both at the register and the table empties.
		ASSERT_TRUE(this->serve(leader));
		EXPECT_EQ(this->count("task_count"), 1) << "the task counts the tables served";
		ASSERT_TRUE(this->until([&] { return table->getCustomers().empty(); }, 20.0f));
		EXPECT_GE(this->state->score, 40 + 5 * 2) << "the payment and the full order's bonus";
	}

	TEST_F(LevelMechanicsTest, AGroupForATableStillHeldWaitsAtTheDoorUntilThePartyBeforeItHasGone)
	{
		// The third bonus level sends its second party for the small table at 40 s: the first one, served
		// but not yet paid, still holds the table then.
		this->enter("bertin_restaurant_x3");
		const int logged = this->logLines().size();
		kelda::game::CustomerMultiQueue* table = this->map->findCustomerMultiQueue("table_small");
		ASSERT_NE(table, nullptr);
		ASSERT_TRUE(this->until([&] { return table->isReady(); }, 20.0f));
		const darray<kelda::game::Customer*> first = table->getCustomers();
		ASSERT_EQ(first.size(), 2);
		kelda::game::Customer* leader = first[0];
		ASSERT_TRUE(this->until([&] { return leader->getCurrentState() == State::WaitingForServe; }, 10.0f));
		ASSERT_TRUE(this->serveOrder(leader));
		// Arrived at 40 s, the party has had the time to walk in.
		ASSERT_TRUE(this->until([&] { return this->state->time >= 48.0; }, 60.0f));
		darray<kelda::game::Customer*> second;
		for (kelda::game::Customer* guest : table->getCustomers())
		{
			if (!first.has(guest))
			{
				second.add(guest);
			}
		}
		ASSERT_EQ(second.size(), 2) << "the second party is bound for the small table";
		ASSERT_TRUE(this->present(first[1])) << "the first party still sits there";
		for (kelda::game::Customer* guest : second)
		{
			EXPECT_FALSE(guest->waiting) << "waits at the door, not seated";
		}
		ASSERT_TRUE(second[0]->isLeader());
		EXPECT_NE(second[0]->getCurrentState(), State::Leaving) << "the party still wants the table";
		EXPECT_EQ(this->complaintsSince(logged), "");
		// Paid and gone, the first party leaves the table to the second.
		ASSERT_TRUE(this->until([&] { return leader->getCurrentState() == State::WaitingForCheckout; }, 30.0f));
		ASSERT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return !this->present(first[0]) && !this->present(first[1]); }, 30.0f));
		ASSERT_TRUE(this->until([&] { return table->isReady(); }, 30.0f));
		EXPECT_TRUE(table->getCustomers().has(second[0]));
		EXPECT_TRUE(table->getCustomers().has(second[1]));
		EXPECT_EQ(this->complaintsSince(logged), "");
	}

	TEST_F(LevelMechanicsTest, GuestsWhoPayTogetherAtTheCounterMakeACombo)
	{
		this->enter("bertin_restaurant_4");
		darray<kelda::game::Customer*> waiting;
		for (int guest = 0; guest < 2; ++guest)
		{
			kelda::game::Customer* next = nullptr;
			ASSERT_TRUE(this->until([&] { return (next = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
			for (const dstr& item : darray<dstr>(next->currentOrderNames))
			{
				ASSERT_TRUE(this->fetch(item));
			}
			ASSERT_TRUE(next->activate());
			ASSERT_TRUE(this->until([&] { return next->getCurrentState() != State::WaitingForServe && this->playerIdle(); }, 15.0f));
			waiting.add(next);
		}
		ASSERT_TRUE(this->until(
		    [&] { return waiting[0]->getCurrentState() == State::WaitingForCheckout && waiting[1]->getCurrentState() == State::WaitingForCheckout; },
		    30.0f));
		ASSERT_TRUE(this->until([&] { return this->playerIdle(); }, 10.0f));
		const int before = this->state->score;
		ASSERT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return waiting[0]->checkedOut && waiting[1]->checkedOut; }, 15.0f));
		this->frame();
		// Two payments of 40 and one combo of 10; the task counts the combo.
		EXPECT_EQ(this->state->score - before, 2 * 40 + 10);
		EXPECT_EQ(this->count("task_count"), 1);
	}

	TEST_F(LevelMechanicsTest, TheMousePeeksOutEveryDayAClickFindsItAndOnlyTheBonusLevelsTaskIsDoneByIt)
	{
		struct Case
		{
			const char* level;
			const char* taskDone;
		};
		const Case cases[] = {{"bertin_restaurant_x1", "true"}, {"bertin_restaurant_2", "false"}};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.level);
			this->enter(each.level);
			tarvos::game::Interactable* mouse = this->object("mouse");
			ASSERT_NE(mouse, nullptr);
			EXPECT_TRUE(mouse->visible);
			EXPECT_TRUE(mouse->canActivate());
			EXPECT_EQ(this->flag("task_completed"), "false");
			ASSERT_TRUE(this->click("mouse"));
			EXPECT_EQ(this->flag("mouse_found"), "true");
			EXPECT_EQ(this->flag("task_completed"), each.taskDone);
			// Found once: gone for the rest of the day.
			EXPECT_FALSE(mouse->visible);
			EXPECT_FALSE(mouse->canActivate());
			this->state->_clear();
		}
	}

	TEST_F(LevelMechanicsTest, EachLevelOfTheTrayCarriesOneDishMore)
	{
		for (int level : {0, 1, 2})
		{
			SCOPED_TRACE(level);
			this->cook.set("UpgradableLevels", "bertin_restaurant|tray_upgradable\t" + dstr(level));
			this->enter("bertin_restaurant_1");
			EXPECT_EQ(this->map->getTypedMapObject<kelda::game::Upgradable>("tray_upgradable")->level, level);
			EXPECT_EQ(this->state->inventoryLimit, 3 + level);
			for (int take = 0; take < 3 + level; ++take)
			{
				ASSERT_TRUE(this->click("pot"));
			}
			EXPECT_EQ(this->state->items.size(), 3 + level);
			EXPECT_TRUE(this->state->isInventoryFull());
			this->state->_clear();
		}
	}

	TEST_F(LevelMechanicsTest, TheTasksThatWatchTheDayCountQuickServesHappyGuestsAndFailOnAGuestLost)
	{
		// Quick serves count in the eighth level, guests who pay in a good mood in the tenth.
		// A croissant ready in hand before its guest asks for it makes a quick serve; one fetched after does not.
		this->enter("bertin_restaurant_8");
		ASSERT_TRUE(this->fetch("croissant"));
		kelda::game::Customer* quick = nullptr;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    quick = nullptr;
			    for (kelda::game::Customer* each : this->map->getCustomers())
			    {
				    quick = (each->getCurrentState() == State::WaitingForServe && each->currentOrderNames.has("croissant") ? each : quick);
			    }
			    return quick != nullptr;
		    },
		    40.0f));
		ASSERT_TRUE(this->serve(quick));
		EXPECT_EQ(this->quickServes, 1);
		EXPECT_EQ(this->count("task_count"), 1);
		kelda::game::Customer* slow = this->firstCustomerIn(State::WaitingForServe);
		ASSERT_NE(slow, nullptr);
		ASSERT_TRUE(this->until([&] { return slow->timeWaited > kelda::game::Customer::quickServeTime; }, 20.0f));
		ASSERT_TRUE(this->serve(slow));
		this->frame();
		EXPECT_EQ(this->count("task_count"), 1);
		this->state->_clear();
		this->enter("bertin_restaurant_10");
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
		ASSERT_TRUE(this->serve(guest));
		this->frame();
		EXPECT_EQ(this->count("task_count"), 1) << "paid in a good mood";
		this->state->_clear();
		// A hurried guest left waiting runs out of patience and leaves unpaid: the sixth level's task fails.
		this->enter("bertin_restaurant_6");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		ASSERT_TRUE(this->until([&] { return this->flag("task_failed") == "true"; }, 60.0f));
		EXPECT_EQ(this->flag("task_completed"), "false");
	}
} // namespace olvena::test

// The fish house's own twists: the bar's line whose guests pay at the till, the long table's group of
// six served a trayful at a time, the fryer that burns quickly, the two combinations and the grill hood.
namespace olvena::test
{
	TEST_F(LevelMechanicsTest, ABarGuestIsServedAtTheBarThenJoinsTheTillsLineAndPaysThere)
	{
		this->enter("marisel_restaurant_4");
		kelda::game::CustomerSingleQueue* bar = this->map->findCustomerSingleQueue("bar");
		kelda::game::CustomerSingleQueue* till = this->map->findCustomerSingleQueue("register");
		ASSERT_NE(bar, nullptr);
		ASSERT_NE(till, nullptr);
		// The day's first guest orders at the pass, the second at the bar.
		ASSERT_TRUE(this->serveNextGuest());
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    for (kelda::game::Customer* each : this->map->getCustomers())
			    {
				    guest = guest == nullptr && each->queue == bar && each->getCurrentState() == State::WaitingForServe ? each : guest;
			    }
			    return guest != nullptr;
		    },
		    20.0f));
		ASSERT_FALSE(guest->currentOrderNames.empty());
		for (const dstr& item : guest->currentOrderNames)
		{
			EXPECT_EQ(item, "lemonade") << "the bar serves drinks";
		}
		// Served from behind the bar: the cook walks to the bar's side, not the pass.
		ASSERT_TRUE(this->serveOrder(guest));
		EXPECT_TRUE(this->map->player->getMapPosition().x > 1200) << "the cook serves from the bar";
		const int score = this->state->score;
		ASSERT_TRUE(this->until([&] { return guest->queue == till && guest->getCurrentState() == State::WaitingForCheckout; }, 30.0f))
		    << "the bar guest pays at the till";
		EXPECT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return !this->present(guest) && this->playerIdle(); }, 30.0f));
		EXPECT_GT(this->state->score, score);
	}

	TEST_F(LevelMechanicsTest, AFiveAtTheLongTableIsLedByOneGuestAndServedATrayfulAtATime)
	{
		// The day of big tables seats five at the long table first.
		this->enter("marisel_restaurant_x3");
		kelda::game::CustomerMultiQueue* table = this->map->findCustomerMultiQueue("table_long");
		ASSERT_NE(table, nullptr);
		ASSERT_TRUE(this->until([&] { return table->isReady(); }, 40.0f));
		const darray<kelda::game::Customer*> group = table->getCustomers();
		ASSERT_EQ(group.size(), 5);
		kelda::game::Customer* leader = group[0];
		EXPECT_TRUE(leader->leaderBehavior);
		for (int i = 1; i < group.size(); ++i)
		{
			EXPECT_EQ(group[i]->leader, leader) << i;
		}
		ASSERT_TRUE(this->until([&] { return leader->getCurrentState() == State::WaitingForServe; }, 20.0f));
		EXPECT_EQ(leader->currentOrderNames.size(), 5) << "the leader orders for the table";
		// Three dishes a trip: after the first trayful the leader still waits for the other two.
		EXPECT_EQ(this->state->inventoryLimit, 3);
		ASSERT_TRUE(this->serve(leader));
		EXPECT_FALSE(this->present(leader));
		EXPECT_TRUE(table->getCustomers().empty());
	}

	TEST_F(LevelMechanicsTest, FriesLeftInTheFryerBurnFasterThanFishOnTheGrillAndFailTheSecondLevelsTask)
	{
		this->enter("marisel_restaurant_2");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		auto* fryer = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("fryer");
		auto* grill = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("grill");
		ASSERT_NE(fryer, nullptr);
		ASSERT_NE(grill, nullptr);
		ASSERT_TRUE(this->serveNextGuest()) << "fries taken out in time burn nothing";
		EXPECT_EQ(this->flag("task_failed"), "false");
		// A fish on the grill and potatoes in the fryer at once: the fries burn first.
		ASSERT_TRUE(this->click("fish_crate"));
		ASSERT_TRUE(this->click("potato_sack"));
		ASSERT_TRUE(this->until([&] { return fryer->isOverprocessed() || grill->isOverprocessed(); }, 30.0f));
		EXPECT_TRUE(fryer->isOverprocessed());
		EXPECT_FALSE(grill->isOverprocessed());
		this->frame();
		EXPECT_EQ(this->flag("task_failed"), "true");
	}

	TEST_F(LevelMechanicsTest, ABunAndAFilletMakeABurgerAndIceCreamWithBerriesASundae)
	{
		struct Case
		{
			const char* level;
			const char* first;
			const char* second;
			const char* made;
		};
		const Case cases[] = {{"marisel_restaurant_3", "bun_basket", "fillet_board", "fish_burger"},
		                      {"marisel_restaurant_7", "ice_cream_freezer", "berry_bowl", "sundae"}};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.made);
			this->enter(each.level);
			ASSERT_TRUE(this->click(each.first));
			EXPECT_FALSE(this->carries(each.made));
			ASSERT_TRUE(this->click(each.second));
			EXPECT_TRUE(this->carries(each.made));
			// The two parts became the one dish.
			for (const dstr& part : this->manager->findItem(each.made)->recipe)
			{
				EXPECT_FALSE(this->carries(part)) << part.c_str();
			}
		}
	}

	TEST_F(LevelMechanicsTest, EachLevelOfTheGrillHoodGrillsFaster)
	{
		float previous = 0.0f;
		for (int level = 0; level < 3; ++level)
		{
			SCOPED_TRACE(level);
			this->cook.set("UpgradableLevels", "marisel_restaurant|grill_hood_upgradable\t" + dstr(level));
			this->enter("marisel_restaurant_1");
			auto* grill = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("grill");
			ASSERT_NE(grill, nullptr);
			ASSERT_TRUE(this->click("fish_crate"));
			int frames = 0;
			while (!grill->isProcessed() && frames < 60 * 20)
			{
				this->frame();
				++frames;
			}
			ASSERT_TRUE(grill->isProcessed());
			const float seconds = frames / 60.0f;
			if (level > 0)
			{
				EXPECT_LT(seconds, previous);
			}
			previous = seconds;
		}
	}
} // namespace olvena::test

// The trattoria's own: the pasta pot that boils over soon after the pasta is done, the wood-fired oven that
// keeps a pizza longer, the combinations its first days serve and the nonna.
namespace olvena::test
{
	TEST_F(LevelMechanicsTest, PastaLeftInThePotBoilsOverBeforeAPizzaInTheOvenChars)
	{
		this->enter("tomaso_restaurant_2");
		auto* pot = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("pasta_pot");
		auto* oven = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("pizza_oven");
		ASSERT_NE(pot, nullptr);
		ASSERT_NE(oven, nullptr);
		// The pot shows its bubbles while the pasta cooks, not the stoves' flames, and the sodden pasta once it
		// boiled over.
		ASSERT_EQ(pot->getDefinitions().size(), 1);
		const kelda::data::MapItemProcessor::Definition* pasta = pot->getDefinitions()[0];
		ASSERT_FALSE(pasta->processingImageNames.empty());
		for (const dstr& picture : pasta->processingImageNames)
		{
			EXPECT_TRUE(picture.startsWith("tomaso_restaurant.stations/pasta_pot_bubbling_")) << picture.c_str();
		}
		EXPECT_THAT(pasta->overprocessedImageNames, ::testing::ElementsAre("tomaso_restaurant.items/spaghetti_burnt"));
		EXPECT_TRUE(oven->getDefinitions()[0]->processingImageNames[0].startsWith("game.flame/"));
		ASSERT_TRUE(this->click("pasta_box"));
		EXPECT_TRUE(pot->isProcessing());
		// Dough into the oven the moment the pasta goes in: the pasta is done first and boils over first.
		ASSERT_TRUE(this->click("dough_tray"));
		ASSERT_TRUE(this->until([&] { return pot->isOverprocessed() || oven->isOverprocessed(); }, 30.0f));
		EXPECT_TRUE(pot->isOverprocessed());
		EXPECT_FALSE(oven->isOverprocessed());
		ASSERT_TRUE(this->until([&] { return oven->isOverprocessed(); }, 30.0f)) << "a pizza left in chars too";
		this->frame();
		EXPECT_EQ(this->flag("task_failed"), "true") << "the day of nothing boiled over or burnt";
	}

	TEST_F(LevelMechanicsTest, APizzaTakenOutInTimeIsServedAndTheDayOfNothingBurntGoesOn)
	{
		this->enter("tomaso_restaurant_2");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		// The day's first guest wants a pizza: dough in, the pizza out when it is done.
		ASSERT_TRUE(this->serveNextGuest());
		EXPECT_EQ(this->flag("task_failed"), "false");
		auto* oven = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("pizza_oven");
		ASSERT_NE(oven, nullptr);
		EXPECT_FALSE(oven->isProcessing());
		EXPECT_FALSE(oven->isOverprocessed());
	}

	TEST_F(LevelMechanicsTest, TheTrattoriasCombinationsAreMadeOfACookedOrATakenBaseAndItsTopping)
	{
		struct Case
		{
			const char* level;
			// The clicks in order: the base first (a processor's dish is taken once it is cooked), then the
			// topping.
			std::vector<const char*> clicks;
			const char* made;
		};
		const Case cases[] = {{"tomaso_restaurant_1", {"pasta_box", "pasta_pot", "sauce_pot"}, "spaghetti_pomodoro"},
		                      {"tomaso_restaurant_3", {"lettuce_crate", "tomato_bowl"}, "insalata"},
		                      // The espresso machine's first click pulls the shot, its second pours it over the gelato.
		                      {"tomaso_restaurant_6", {"gelato_cart", "espresso_machine", "espresso_machine"}, "affogato"}};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.made);
			this->enter(each.level);
			for (const char* station : each.clicks)
			{
				EXPECT_FALSE(this->carries(each.made)) << station;
				auto* cooker = dynamic_cast<kelda::game::MapItemProcessor*>(this->map->getMapObject(station));
				if (cooker != nullptr)
				{
					ASSERT_TRUE(this->until([&] { return cooker->isProcessed(); }, 15.0f));
				}
				auto* brewer = dynamic_cast<kelda::game::MapItem*>(this->map->getMapObject(station));
				if (brewer != nullptr && brewer->isProcessing())
				{
					ASSERT_TRUE(this->until([&] { return brewer->isProcessed(); }, 15.0f));
				}
				ASSERT_TRUE(this->click(station)) << station;
			}
			EXPECT_TRUE(this->carries(each.made));
			for (const dstr& part : this->manager->findItem(each.made)->recipe)
			{
				EXPECT_FALSE(this->carries(part)) << part.c_str();
			}
			this->state->_clear();
		}
	}

	TEST_F(LevelMechanicsTest, TheNonnaChoosesAtLengthOrdersTwoDishesAndWaitsLongerThanAnyOtherGuest)
	{
		const kelda::data::Customer* nonna = nullptr;
		this->enter("tomaso_restaurant_2");
		nonna = this->manager->findCustomer("nonna");
		ASSERT_NE(nonna, nullptr);
		for (const kelda::data::Customer* other : this->manager->customers)
		{
			if (other != nonna)
			{
				EXPECT_GT(nonna->waitTimes[0], other->waitTimes[0]) << other->name.c_str();
			}
		}
		EXPECT_GT(nonna->thinkTime, this->manager->findCustomer("elder")->thinkTime);
		// On her first day she comes third and asks for a pizza and a minestrone.
		int nonnas = 0;
		for (const kelda::data::Level::CustomerSpawn* spawn : this->state->level->customerSpawns)
		{
			if (spawn->name == "nonna")
			{
				++nonnas;
				EXPECT_EQ(spawn->order.size(), 2);
			}
		}
		EXPECT_EQ(nonnas, 1);
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    for (kelda::game::Customer* each : this->map->getCustomers())
			    {
				    guest = each->customerData == nonna && each->getCurrentState() == State::WaitingForServe ? each : guest;
			    }
			    return guest != nullptr;
		    },
		    60.0f));
		EXPECT_EQ(guest->currentOrderNames.size(), 2);
		EXPECT_TRUE(this->serve(guest));
	}
} // namespace olvena::test

// The trattoria's bonus days that watch the guests' wait: how long each waits for its order, and in
// which turn the guests get their first dish.
namespace olvena::test
{
	TEST_F(LevelMechanicsTest, BeforeTheSiestaAGuestLeftWaitingThirtySecondsForTheOrderFailsTheDay)
	{
		this->enter("tomaso_restaurant_x3");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		// The first guest served in time fails nothing, though the next one waits meanwhile.
		kelda::game::Customer* first = nullptr;
		ASSERT_TRUE(this->until([&] { return (first = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
		ASSERT_TRUE(this->serveOrder(first));
		EXPECT_EQ(this->flag("task_failed"), "false");
		// The next guests are left waiting: the day fails when the longest wait passes thirty seconds, not
		// before (a guest's patience lasts longer on this day).
		double longest = -1.0;
		ASSERT_TRUE(this->until([&] { return this->flag("task_failed") == "true"; }, 60.0f));
		for (kelda::game::Customer* each : this->map->getCustomers())
		{
			if (each->getCurrentState() == State::WaitingForServe)
			{
				longest = std::max(longest, static_cast<double>(each->timeWaited));
			}
		}
		// A guest's waiting clock starts a frame after it has ordered.
		EXPECT_GT(longest, 29.9);
		EXPECT_LT(longest, 30.5);
	}

	TEST_F(LevelMechanicsTest, AtTheCardClubAGuestServedBeforeOneWhoOrderedEarlierFailsTheDayADishOfTheEarlierOrderFirstDoesNot)
	{
		struct Case
		{
			// Whether the guest who ordered first gets one of its dishes before the later guest is served.
			bool earlierFirst;
			const char* failed;
		};
		for (const Case& each : {Case{true, "false"}, Case{false, "true"}})
		{
			SCOPED_TRACE(each.earlierFirst);
			this->enter("tomaso_restaurant_x4");
			// The nonna comes first for spaghetti and a minestrone; the next guest wants a salad.
			std::vector<kelda::game::Customer*> ordering;
			ASSERT_TRUE(this->until(
			    [&]
			    {
				    for (kelda::game::Customer* guest : this->map->getCustomers())
				    {
					    const bool known = std::find(ordering.begin(), ordering.end(), guest) != ordering.end();
					    if (guest->getCurrentState() == State::WaitingForServe && !known)
					    {
						    ordering.push_back(guest);
					    }
				    }
				    return ordering.size() >= 2;
			    },
			    40.0f));
			kelda::game::Customer* earlier = ordering[0];
			kelda::game::Customer* later = ordering[1];
			ASSERT_TRUE(earlier->currentOrderNames.has("minestrone"));
			ASSERT_TRUE(later->currentOrderNames.has("insalata"));
			if (each.earlierFirst)
			{
				ASSERT_TRUE(this->fetch("minestrone"));
				EXPECT_TRUE(this->serveClick(earlier));
				ASSERT_TRUE(this->until([&] { return this->state->items.size() == 0 && this->playerIdle(); }, 20.0f));
				EXPECT_EQ(earlier->currentOrderNames.size(), 1);
			}
			EXPECT_EQ(this->flag("task_failed"), "false");
			ASSERT_TRUE(this->serveOrder(later));
			this->frame();
			EXPECT_EQ(this->flag("task_failed"), each.failed);
			this->state->_clear();
		}
	}

	TEST_F(LevelMechanicsTest, ATasteOfEverythingCountsEachDishOfTheMenuOnceItHasBeenServedTwice)
	{
		this->enter("tomaso_restaurant_x5");
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
		std::map<std::string, int> ordered;
		for (const dstr& item : guest->currentOrderNames)
		{
			++ordered[item.c_str()];
		}
		// The terrace's party comes first and asks for two minestrones, one for each of its two guests.
		ASSERT_EQ(ordered["minestrone"], 2);
		ASSERT_TRUE(this->serveOrder(guest));
		int twice = 0;
		for (const auto& [item, times] : ordered)
		{
			EXPECT_EQ(this->count(("task_dish_" + item).c_str()), times) << item;
			twice += (times >= 2 ? 1 : 0);
		}
		EXPECT_EQ(this->count("task_count"), twice);
		EXPECT_EQ(this->flag("task_completed"), "false");
	}
} // namespace olvena::test
