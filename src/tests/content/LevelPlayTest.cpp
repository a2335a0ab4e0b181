#include <gtest/gtest.h>

#include "kelda/data/ItemSet.h"
#include "kelda/data/Upgradable.h"
#include "support/LevelPlay.h"
#include "tarvos/game/MapLayer.h"

// The first restaurant's levels played without a window (support/LevelPlay.h): the first level won, the
// line at the counter, the map drawn where it is played, the upgrades' shop objects and the product
// choices of the two item sets.
namespace olvena::test
{
	namespace
	{
		using LevelPlayTest = LevelPlay;

		const char* const allLevels[] = {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_3", "bertin_restaurant_4",
		                                 "bertin_restaurant_5", "bertin_restaurant_6", "bertin_restaurant_7", "bertin_restaurant_8",
		                                 "bertin_restaurant_9", "bertin_restaurant_10", "bertin_restaurant_x1", "bertin_restaurant_x2",
		                                 "bertin_restaurant_x3", "bertin_restaurant_x4", "bertin_restaurant_x5"};
	} // namespace

	TEST_F(LevelPlayTest, TheFirstLevelIsWonByServingEachGuestASoupAndTakingThePayment)
	{
		this->enter("bertin_restaurant_1");
		ASSERT_NE(this->map->getCheckout(), nullptr);
		EXPECT_EQ(this->map->getCheckout()->customerSingleQueue, this->map->findCustomerSingleQueue("register"));
		const int logged = this->logLines().size();

		// The task counts the soups served: done with the third, before the day is over, for its 200 points.
		const char* const completedAfter[] = {"false", "false", "true"};
		for (int guest = 0; guest < 3; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
			EXPECT_EQ(this->count("task_count"), guest + 1);
			EXPECT_EQ(this->flag("task_completed"), completedAfter[guest]);
		}
		EXPECT_TRUE(this->map->getCustomers().empty());
		this->finish();

		kelda::data::Level* level = this->state->level;
		EXPECT_FALSE(this->state->levelFailed);
		EXPECT_GE(level->getStarCount(this->state->score), 1) << "score " << this->state->score;
		EXPECT_GT(level->getScoreReward(this->state->score), 0);
		EXPECT_EQ(ludra::Profile::getIntMap("ItemsServed")["soup"], 3);
		// Each guest pays 40 at the register, a quickly served one 5 more; the task's points come on top, once.
		EXPECT_EQ(this->state->score, 3 * 40 + 200 + kelda::game::Customer::quickServeScore * this->quickServes);
		// The play itself logs no error: no missing queue, exit, script or definition.
		EXPECT_EQ(this->complaintsSince(logged), "");
	}

	TEST_F(LevelPlayTest, AFailingServedItemListenerIsLoggedAndTheGuestIsServedAllTheSame)
	{
		this->enter("bertin_restaurant_1");
		ASSERT_EQ(this->run("kelda.game.Customer.on_item_served = function(customer, name) error('no ' .. name .. (customer ~= nil and ' "
		                    "for a guest' or '')) end"),
		          "");
		this->clearLog();

		ASSERT_TRUE(this->serveNextGuest());

		bool logged = false;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			logged = logged || (line.message.contains("on_item_served failed for 'soup'") && line.message.contains("no soup for a guest"));
		}
		EXPECT_TRUE(logged);
		EXPECT_EQ(ludra::Profile::getIntMap("ItemsServed").tryGet("soup", 0), 1);
	}

	TEST_F(LevelPlayTest, ThePotAndTheGuestClickedOneRightAfterTheOtherAreWorkedInTurn)
	{
		// A scripted play need not wait for the cook: the clicks queue up as the cook's work.
		this->enter("bertin_restaurant_1");
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
		EXPECT_TRUE(this->object("pot")->activate());
		EXPECT_TRUE(guest->activate());
		ASSERT_TRUE(this->until([&] { return guest->getCurrentState() == State::WaitingForCheckout && this->playerIdle(); }, 15.0f));
		const int quick = (guest->orderServedQuick ? kelda::game::Customer::quickServeScore : 0);
		EXPECT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return !this->map->getCustomers().has(guest); }, 15.0f));
		EXPECT_EQ(this->state->score, 40 + quick);
	}

	TEST_F(LevelPlayTest, GuestsComeInAtTheDoorWalkTheLineAndLeaveByTheExit)
	{
		this->enter("bertin_restaurant_1");
		kelda::game::CustomerSingleQueue* line = this->map->findCustomerSingleQueue("register");
		ASSERT_NE(line, nullptr);
		// Three places at the counter, so up to three guests pay together.
		ASSERT_EQ(line->getFrontSize(), 3);
		ASSERT_TRUE(this->until([&] { return this->map->getCustomers().size() == 1; }, 1.0f));
		kelda::game::Customer* guest = this->map->getCustomers()[0];
		EXPECT_EQ(guest->queue, line);
		// The guest reaches a place at the counter and is served across it, from the cook's side.
		ASSERT_TRUE(this->until([&] { return guest->getCurrentState() == State::WaitingForServe; }, 15.0f));
		int place = -1;
		for (int i = 0; i < line->getFrontSize(); ++i)
		{
			place = (line->positions[i]->customer == guest ? i : place);
		}
		ASSERT_GE(place, 0) << "the guest waits at no place of the counter";
		EXPECT_EQ(guest->getMapPosition(), line->positions[place]->node->position);
		const ludra::Position2 served = line->getCustomerActivationMapPosition(guest);
		EXPECT_EQ(served, line->positions[place]->activationNode->position);
		EXPECT_LT(served.y, guest->getMapPosition().y) << "the cook stands behind the counter";
		const int waitingBefore = this->state->score;

		ASSERT_TRUE(this->serveNextGuest());
		EXPECT_GT(this->state->score, waitingBefore);
	}

	TEST_F(LevelPlayTest, TheClickTargetsHaveTheirOwnRectanglesOnTheMap)
	{
		// What a player clicks in the busiest level, in map coordinates: left, top, width, height of the hit
		// rectangle; no two of them overlap, so a click never lands on a neighbour.
		struct Target
		{
			const char* id;
			int left, top, width, height;
		};
		this->enter("bertin_restaurant_10");
		const Target targets[] = {
		    {"pot", 276, 312, 88, 88},          {"bread_box", 426, 312, 88, 88},        {"cheese_box", 576, 312, 88, 88},
		    {"tomato_box", 726, 312, 88, 88},   {"stove", 876, 312, 88, 88},            {"oven", 1026, 312, 88, 88},
		    {"pastry_shelf", 1176, 312, 88, 88}, {"coffee_machine", 1326, 312, 88, 88}, {"checkout", 1246, 612, 88, 88},
		    {"table_small", 390, 720, 120, 80}, {"table_large", 585, 730, 150, 80},     {"stove_upgradable", 856, 122, 128, 128},
		    {"tray_upgradable", 1472, 304, 96, 96}, {"flowers_upgradable", 750, 584, 80, 96}, {"tip_jar_upgradable", 1364, 592, 72, 88}};
		for (const Target& each : targets)
		{
			SCOPED_TRACE(each.id);
			tarvos::game::MapObject* object = this->map->getMapObject(each.id);
			ASSERT_NE(object, nullptr);
			EXPECT_EQ(object->getMapPositionTopLeft(), ludra::Position2(each.left, each.top));
			EXPECT_EQ(object->getMapSize(), ludra::Position2(each.width, each.height));
			for (const Target& other : targets)
			{
				const bool apart = other.left >= each.left + each.width || each.left >= other.left + other.width ||
				                   other.top >= each.top + each.height || each.top >= other.top + other.height;
				EXPECT_TRUE(&other == &each || apart) << other.id;
			}
		}
		// A guest at the counter and the regular at the window stand clear of every station, table and upgrade.
		ASSERT_TRUE(this->until([&] { return this->firstCustomerIn(State::WaitingForServe) != nullptr; }, 30.0f));
		for (kelda::game::Customer* guest : this->map->getCustomers())
		{
			if (dynamic_cast<kelda::game::CustomerMultiQueue*>(guest->queue) != nullptr || guest->isMoving())
			{
				continue;
			}
			const ludra::Position2 corner = guest->getMapPositionTopLeft();
			const ludra::Position2 size = guest->getMapSize();
			for (const Target& other : targets)
			{
				const bool apart = other.left >= corner.x + size.x || corner.x >= other.left + other.width || other.top >= corner.y + size.y ||
				                   corner.y >= other.top + other.height;
				EXPECT_TRUE(apart) << guest->id.c_str() << " over " << other.id;
			}
		}
	}

	TEST_F(LevelPlayTest, TheMapIsDrawnWhereItIsPlayed)
	{
		// The views place layers at their raw position and objects at their shown position; the play
		// uses the map positions. Both must agree, or clicks land beside what the player sees.
		this->enter("bertin_restaurant_1");
		const darray<tarvos::game::MapLayer*> layers = this->map->getMapLayers();
		ASSERT_EQ(layers.size(), 2);
		for (int i = 0; i < layers.size(); ++i)
		{
			SCOPED_TRACE(layers[i]->dataName.c_str());
			EXPECT_EQ(layers[i]->positionCenter, mvec2(0.0f, 0.0f));
			EXPECT_EQ(layers[i]->index, i) << "the objects are drawn over the floor";
		}
		EXPECT_EQ(layers[1]->dataName, "objects");
		for (tarvos::game::MapObject* object : this->map->getMapObjects())
		{
			SCOPED_TRACE(object->id.c_str());
			const ludra::Position2 position = object->getMapPosition();
			EXPECT_EQ(object->positionCenter, mvec2((float)position.x, (float)position.y));
		}
	}

	TEST_F(LevelPlayTest, EachUpgradeHasItsPriceTagItsLevelPreviewsAndAPictureForEveryLevelItShows)
	{
		this->enter("bertin_restaurant_2");
		struct Upgrade
		{
			const char* id;
			const char* name;
			// Levels that show a picture on the map: an upgrade not bought yet may show none.
			bool pictured[3];
		};
		const Upgrade upgrades[] = {{"stove_upgradable", "stove", {true, true, true}},
		                            {"tray_upgradable", "tray", {true, true, true}},
		                            {"flowers_upgradable", "flowers", {false, true, true}},
		                            {"tip_jar_upgradable", "tip_jar", {false, true, true}}};
		for (const Upgrade& each : upgrades)
		{
			SCOPED_TRACE(each.id);
			auto* upgrade = this->map->getTypedMapObject<kelda::game::Upgradable>(each.id);
			ASSERT_NE(upgrade, nullptr);
			EXPECT_EQ(upgrade->dataName, each.name);
			const dstr id = each.id;
			const dstr name = each.name;
			darray<std::pair<dstr, dstr>> shopObjects = {{id + "_price_tag", "gui.gui/price_tag"}};
			for (int level = 0; level < 3; ++level)
			{
				shopObjects.add({id + "_border_hack_" + dstr(level), "bertin_restaurant." + name + "_level_" + dstr(level) + "_tarvos_border_image"});
			}
			for (const auto& [objectId, image] : shopObjects)
			{
				tarvos::game::MapObject* object = this->map->getMapObject(objectId);
				ASSERT_NE(object, nullptr) << objectId.c_str();
				EXPECT_EQ(object->imageName, image);
				// Only the shop shows them, and only while it sells upgrades.
				EXPECT_FALSE(object->visible);
				EXPECT_EQ(object->mapLayer, upgrade->mapLayer);
			}
			// Each level shows its own picture and nothing of the shop; three levels, the first one free.
			kelda::data::Upgradable* definition = this->manager->findUpgradable(name);
			ASSERT_NE(definition, nullptr);
			ASSERT_EQ(definition->levels.size(), 3);
			EXPECT_EQ(definition->levels[0]->price, 0);
			EXPECT_LT(definition->levels[1]->price, definition->levels[2]->price);
			for (int level = 0; level < 3; ++level)
			{
				SCOPED_TRACE(level);
				upgrade->setLevel(level);
				ASSERT_EQ(upgrade->level, level);
				ASSERT_EQ(upgrade->levels.size(), 3);
				for (int other = 0; other < 3; ++other)
				{
					const darray<tarvos::game::MapObject*> objects = upgrade->levels[other]->getObjects();
					ASSERT_EQ(objects.size(), each.pictured[other] ? 1 : 0);
					for (tarvos::game::MapObject* shown : objects)
					{
						// On the map the hood over the stove marks the stove's grade; the shop's offer pictures the stove.
						const dstr pictured = (name == "stove" ? dstr("stove_hood") : name);
						EXPECT_EQ(shown->imageName, "bertin_restaurant.upgradables/" + pictured + "_level_" + dstr(other));
						EXPECT_EQ(shown->visible, other == level);
					}
				}
			}
		}
	}

	TEST_F(LevelPlayTest, TheSoupsOfTheDayTurnThePotIntoAnotherSoupsPotAndEveryOrderOfSoupStaysServable)
	{
		this->enter("bertin_restaurant_1");
		kelda::data::ItemSet* soups = this->manager->findItemSet("soups");
		ASSERT_NE(soups, nullptr);
		ASSERT_EQ(soups->groups.size(), 3);
		EXPECT_EQ(soups->interchangeables.size(), 0);
		auto* pot = this->map->getTypedMapObject<kelda::game::MapItem>("pot");
		ASSERT_NE(pot, nullptr);
		const struct
		{
			int group;
			const char* definition;
			const char* item;
		} cases[] = {{1, "pumpkin_pot", "pumpkin_soup"}, {2, "onion_pot", "onion_soup"}, {0, "pot", "soup"}};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.group);
			const int logged = this->logLines().size();
			this->map->setItemSetGroupIndex(soups, c.group);
			EXPECT_EQ(this->logLines().size(), logged) << "the set change complained";
			// The same object on the map, bound to the other soup's pot; a guest's "soups" is any of them.
			EXPECT_EQ(this->map->getTypedMapObject<kelda::game::MapItem>("pot"), pot);
			EXPECT_EQ(pot->dataName, c.definition);
			EXPECT_EQ(pot->getItemName(), c.item);
			EXPECT_TRUE(this->manager->findItem(c.item)->categories.has("soups"));
			EXPECT_EQ(this->map->currentItemSetLevels.tryGet("soups", -1), c.group);
		}
		this->map->setItemSetGroupIndex(soups, 1);
		this->state->_updateAvailableItems();
		ASSERT_TRUE(this->click("pot"));
		EXPECT_TRUE(this->carries("pumpkin_soup"));
	}

	TEST_F(LevelPlayTest, TheRyeBreadIsAnInterchangeableThatTurnsTheBreadBoxIntoARyeBoxForRyeSandwiches)
	{
		this->enter("bertin_restaurant_2");
		kelda::data::ItemSet* breads = this->manager->findItemSet("breads");
		ASSERT_NE(breads, nullptr);
		ASSERT_EQ(breads->interchangeables.size(), 2);
		EXPECT_EQ(breads->groups.size(), 0);
		EXPECT_EQ(this->manager->findItemSetByItemName("bread"), breads);
		EXPECT_EQ(this->manager->findItemSetByItemName("rye_bread"), breads);
		auto* box = this->map->getTypedMapObject<kelda::game::MapItem>("bread_box");
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(this->map->findItemSetInterchangeableIndices(breads), darray<int>{0});
		const int logged = this->logLines().size();
		this->map->setItemSetInterchangeableIndex(breads, 1, box);
		EXPECT_EQ(this->logLines().size(), logged) << "the change complained";
		EXPECT_EQ(box->dataName, "rye_box");
		EXPECT_EQ(box->getItemName(), "rye_bread");
		EXPECT_EQ(this->map->findItemSetInterchangeableIndices(breads), darray<int>{1});
		// The cheese box stays: bread and cheese make a rye sandwich now, a sandwich all the same.
		this->state->_updateAvailableItems();
		ASSERT_TRUE(this->fetch("rye_sandwich"));
		EXPECT_TRUE(this->manager->findItem("rye_sandwich")->categories.has("sandwiches"));
	}

	TEST_F(LevelPlayTest, WhicheverSoupAndBreadTheShopChoseEveryLevelsOrdersCanBeMade)
	{
		// As after a yes to the new product: the level load puts the stored choice on the map.
		kelda::data::ItemSet* soups = this->manager->findItemSet("soups");
		kelda::data::ItemSet* breads = this->manager->findItemSet("breads");
		ASSERT_NE(soups, nullptr);
		ASSERT_NE(breads, nullptr);
		for (int choice : {0, 1, 2})
		{
			kelda::game::Map::saveItemSetGroupIndex(soups, choice);
			kelda::game::Map::saveItemSetInterchangeableIndices(breads, darray<int>{choice % 2});
			for (const char* name : allLevels)
			{
				SCOPED_TRACE(std::string(name) + " with choice " + std::to_string(choice));
				this->enter(name);
				this->state->_updateAvailableItems();
				darray<dstr> finals;
				darray<dstr> categories;
				for (kelda::data::Item* item : this->state->getFinalItems())
				{
					finals.add(item->name);
					for (const dstr& category : item->categories)
					{
						categories.add(category);
					}
				}
				for (const kelda::data::Level::CustomerSpawn* spawn : this->state->level->customerSpawns)
				{
					for (const dstr& order : spawn->order)
					{
						EXPECT_TRUE(finals.has(order) || (this->manager->findItem(order) == nullptr && categories.has(order))) << order.c_str();
					}
				}
				this->state->_clear();
			}
		}
	}
} // namespace olvena::test
