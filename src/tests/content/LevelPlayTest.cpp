#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "System/DataManager.h"
#include "System/GameState.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/KeldaStartup.h"
#include "support/TempDir.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapMarker.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// The starter restaurant's levels played without a window: the game's data manager and level state over
// the staged data, a fixed frame step, and the player's clicks made through the map objects' own
// activation, as a player clicking the stock pot, the guest and the register would.
namespace olvena::test
{
	namespace
	{
		namespace fs = std::filesystem;
		using State = kelda::game::Customer::State;

		constexpr float frameStep = 1.0f / 30.0f;

		class LevelPlayTest : public kelda::test::StartupTest
		{
		protected:
			support::TempDir folder;
			ludra::Profile cook{"cook"};
			std::unique_ptr<vantor::SceneManager> scenes = std::make_unique<vantor::SceneManager>(nullptr, false);
			kelda::game::Map* map = nullptr;
			// Guests served within the quick-serve time, each worth its bonus on top of the payment.
			int quickServes = 0;

			void SetUp() override
			{
				for (const char* relative : {"database", "maps", "lib"})
				{
					fs::create_directories(fs::path("data") / relative);
					fs::copy(fs::path(OLVENA_RUN_DIR) / "data" / relative, fs::path("data") / relative, fs::copy_options::recursive);
				}
				this->manager = std::make_unique<System::DataManager>("data", "database");
				this->state = std::make_unique<System::GameState>();
				StartupTest::SetUp();
				kelda::dataLookup = this->manager.get();
				ASSERT_TRUE(this->manager->load());
				ludra::profile = &this->cook;
				kelda::init();
				vantor::sceneManager = this->scenes.get();
				// The script library, as the game's script folder loads it.
				bindra::executeScriptFolder("data/lib", "");
			}

			void TearDown() override
			{
				vantor::sceneManager = nullptr;
				ludra::profile = nullptr;
				this->state.reset();
				kelda::dataLookup = nullptr;
				StartupTest::TearDown();
			}

			// The level loaded and its init script run, as the level scene does; false on any failure.
			void enter(const char* level)
			{
				this->state->prepareLevel(level);
				const int logged = this->logLines().size();
				ASSERT_TRUE(this->state->load());
				// The map and the level load with no complaint of the game's classes (the scene manager's
				// note of a map dataset it has none of is the test's: it registers no datasets).
				const auto lines = this->logLines();
				for (int i = logged; i < lines.size(); ++i)
				{
					const bool complaint = lines[i].message.contains("ERROR") || lines[i].message.contains("WARNING");
					EXPECT_FALSE(complaint && lines[i].tag != "vantor") << lines[i].tag << ": " << lines[i].message;
				}
				this->map = this->state->gameMap;
				ASSERT_NE(this->map, nullptr);
				this->state->running = true;
				this->state->_runMapInitScript();
				ASSERT_TRUE(this->state->levelStarted) << "the level waits for a start script";
			}

			void frame()
			{
				this->scenes->timeDelta = frameStep;
				this->state->update();
				// The level scene lets the objects that asked to go leave after each frame.
				this->map->destroyQueuedMapObjects();
			}

			// Frames until the condition holds; false when the time ran out first.
			bool until(const std::function<bool()>& done, float seconds)
			{
				for (float spent = 0.0f; spent < seconds; spent += frameStep)
				{
					if (done())
					{
						return true;
					}
					this->frame();
				}
				return done();
			}

			tarvos::game::Interactable* object(const char* id) const
			{
				return dynamic_cast<tarvos::game::Interactable*>(this->map->getMapObject(id));
			}

			bool playerIdle() const { return !this->map->player->interpreter->hasScripts() && !this->map->player->isMoving(); }

			kelda::game::Customer* firstCustomerIn(const State& wanted) const
			{
				for (kelda::game::Customer* customer : this->map->getCustomers())
				{
					if (customer->getCurrentState() == wanted)
					{
						return customer;
					}
				}
				return nullptr;
			}

			int count(const char* name) const
			{
				tarvos::Variable* variable = this->state->getVariable(name);
				return variable != nullptr && variable->getType() == tarvos::Variable::Type::Int ? variable->valueInt : -1;
			}

			dstr flag(const char* name) const
			{
				tarvos::Variable* variable = this->state->getVariable(name);
				bool value = false;
				return variable == nullptr ? dstr("missing") : (variable->getBool(value) && value ? "true" : "false");
			}

			// A click on the station and the cook's walk and work there done; false when the cook is still busy.
			bool click(const char* id)
			{
				tarvos::game::Interactable* station = this->object(id);
				if (station == nullptr || !station->activate())
				{
					ADD_FAILURE() << id << " takes no click";
					return false;
				}
				return this->until([&] { return this->playerIdle(); }, 15.0f);
			}

			bool carries(const dstr& item) const
			{
				for (kelda::game::Item* each : this->state->items)
				{
					if (each->dataName == item)
					{
						return true;
					}
				}
				return false;
			}

			// The clicks that put one item of the menu into the cook's hands.
			bool fetch(const dstr& item)
			{
				if (item == "soup")
				{
					this->click("pot");
				}
				else if (item == "sandwich")
				{
					this->click("bread_box");
					this->click("cheese_box");
				}
				else if (item == "tomato_soup")
				{
					this->click("tomato_box");
					this->click("stove");
					auto* stove = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("stove");
					if (stove == nullptr || !this->until([&] { return stove->isProcessed(); }, 15.0f))
					{
						ADD_FAILURE() << "the stove did not cook the tomato";
						return false;
					}
					this->click("stove");
				}
				if (!this->carries(item))
				{
					ADD_FAILURE() << "the cook does not carry " << item.c_str();
					return false;
				}
				return true;
			}

			// One guest served the way a player clicks: the stations of the order (the stock pot for a soup),
			// the guest, then the register once the guest has eaten. Returns false with the reason in the
			// test's output when a step does not happen.
			bool serveNextGuest()
			{
				kelda::game::Customer* guest = nullptr;
				if (!this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f))
				{
					ADD_FAILURE() << "no guest came to order";
					return false;
				}
				for (const dstr& item : darray<dstr>(guest->currentOrderNames))
				{
					if (!this->fetch(item))
					{
						return false;
					}
				}
				EXPECT_TRUE(guest->activate());
				if (!this->until([&] { return guest->getCurrentState() == State::WaitingForCheckout && this->playerIdle(); }, 15.0f))
				{
					ADD_FAILURE() << "the guest was not served, or did not finish the meal";
					return false;
				}
				this->quickServes += (guest->orderServedQuick ? 1 : 0);
				EXPECT_TRUE(this->object("checkout")->activate());
				if (!this->until([&] { return !this->map->getCustomers().has(guest) && this->playerIdle(); }, 15.0f))
				{
					ADD_FAILURE() << "the guest did not pay and leave";
					return false;
				}
				return true;
			}

			// Frames up to the time limit, then the level's end as the level scene makes it.
			void finish()
			{
				ASSERT_TRUE(this->until([&] { return this->state->isLevelCompleted(); }, 120.0f));
				this->state->finish();
				ASSERT_TRUE(this->state->finished);
			}
		};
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
			EXPECT_EQ(this->count("task_items_served"), guest + 1);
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
		const auto lines = this->logLines();
		for (int i = logged; i < lines.size(); ++i)
		{
			EXPECT_FALSE(lines[i].message.contains("rror") || lines[i].message.contains("arning"))
			    << lines[i].tag << ": " << lines[i].message;
		}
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
		ASSERT_EQ(line->getFrontSize(), 1);
		ASSERT_TRUE(this->until([&] { return this->map->getCustomers().size() == 1; }, 1.0f));
		kelda::game::Customer* guest = this->map->getCustomers()[0];
		EXPECT_EQ(guest->queue, line);
		// The guest reaches the front place, across the counter from where the cook serves.
		ASSERT_TRUE(this->until([&] { return guest->getCurrentState() == State::WaitingForServe; }, 15.0f));
		EXPECT_EQ(guest->getMapPosition(), line->positions[0]->node->position);
		EXPECT_EQ(line->getCustomerActivationMapPosition(guest), this->map->getCheckout()->getActivationMapPosition());
		const int waitingBefore = this->state->score;

		ASSERT_TRUE(this->serveNextGuest());
		EXPECT_GT(this->state->score, waitingBefore);
	}

	TEST_F(LevelPlayTest, TheSecondLevelIsWonWithSandwichesFromTheBoardAndTomatoSoupsFromTheStove)
	{
		this->enter("bertin_restaurant_2");
		const int logged = this->logLines().size();
		for (int guest = 0; guest < 5; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		this->finish();
		EXPECT_FALSE(this->state->levelFailed);
		EXPECT_GE(this->state->level->getStarCount(this->state->score), 1) << "score " << this->state->score;
		const dmap<dstr, int> served = ludra::Profile::getIntMap("ItemsServed");
		EXPECT_EQ(served.tryGet("sandwich", 0), 2);
		EXPECT_EQ(served.tryGet("tomato_soup", 0), 2);
		EXPECT_EQ(served.tryGet("soup", 0), 2);
		const auto lines = this->logLines();
		for (int i = logged; i < lines.size(); ++i)
		{
			EXPECT_FALSE(lines[i].message.contains("rror") || lines[i].message.contains("arning"))
			    << lines[i].tag << ": " << lines[i].message;
		}
	}

	TEST_F(LevelPlayTest, TheClickTargetsOfTheFirstLevelHaveTheirOwnRectanglesOnTheMap)
	{
		// What a player clicks, in map coordinates: left, top, width, height of the hit rectangle, which covers the
		// picture.
		struct Target
		{
			const char* id;
			int left, top, width, height;
		};
		this->enter("bertin_restaurant_1");
		ASSERT_TRUE(this->until([&] { return this->firstCustomerIn(State::WaitingForServe) != nullptr; }, 30.0f));
		tarvos::game::MapObject* guest = this->firstCustomerIn(State::WaitingForServe);
		const Target targets[] = {
		    {"pot", 256, 312, 88, 88}, {"checkout", 956, 672, 88, 88}, {"mouse", 416, 768, 48, 32}, {guest->id.c_str(), 876, 772, 48, 88}};
		for (const Target& each : targets)
		{
			SCOPED_TRACE(each.id);
			tarvos::game::MapObject* object = this->map->getMapObject(each.id);
			ASSERT_NE(object, nullptr);
			EXPECT_EQ(object->getMapPositionTopLeft(), ludra::Position2(each.left, each.top));
			EXPECT_EQ(object->getMapSize(), ludra::Position2(each.width, each.height));
			// No other clickable object covers any of it.
			for (const Target& other : targets)
			{
				const bool apart = other.left >= each.left + each.width || each.left >= other.left + other.width ||
				                   other.top >= each.top + each.height || each.top >= other.top + other.height;
				EXPECT_TRUE(&other == &each || apart) << other.id;
			}
		}
	}

	TEST_F(LevelPlayTest, TheBonusLevelsTaskIsDoneByFindingTheMouse)
	{
		this->enter("bertin_restaurant_x1");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "false");
		ASSERT_TRUE(this->object("mouse")->activate());
		ASSERT_TRUE(this->until([&] { return this->playerIdle(); }, 15.0f));
		EXPECT_EQ(this->flag("mouse_found"), "true");
		EXPECT_EQ(this->flag("task_completed"), "true");
		for (int guest = 0; guest < 3; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		this->finish();
		EXPECT_FALSE(this->state->levelFailed);
		EXPECT_GE(this->state->level->getStarCount(this->state->score), 1) << "score " << this->state->score;
		EXPECT_EQ(this->flag("task_completed"), "true");
		EXPECT_EQ(this->flag("task_failed"), "false");
	}

	TEST_F(LevelPlayTest, TheBonusLevelsTaskStaysOpenWithoutTheMouseSoTheLevelCountsAsFailed)
	{
		this->enter("bertin_restaurant_x1");
		for (int guest = 0; guest < 3; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		this->finish();
		// The score alone would do; the task decides.
		EXPECT_GE(this->state->level->getStarCount(this->state->score), 1) << "score " << this->state->score;
		EXPECT_EQ(this->flag("mouse_found"), "missing");
		EXPECT_EQ(this->flag("task_completed"), "false");
		// A bonus level (at most two thresholds) with its task open is failed by the level scene's end rule.
		EXPECT_TRUE(System::DataManager::getSpecialLevels().has(this->state->level));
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

	TEST_F(LevelPlayTest, ThePriceTagAndTheLevelPreviewsAreHiddenObjectsOfTheMapUnderTheNamesTheShopLooksFor)
	{
		this->enter("bertin_restaurant_2");
		auto* stove = this->map->getTypedMapObject<kelda::game::Upgradable>("stove_upgradable");
		ASSERT_NE(stove, nullptr);
		const char* const expected[][2] = {{"stove_upgradable_price_tag", "gui.gui/price_tag"},
		                                   {"stove_upgradable_border_hack_0", "bertin_restaurant.stove_level_0_tarvos_border_image"},
		                                   {"stove_upgradable_border_hack_1", "bertin_restaurant.stove_level_1_tarvos_border_image"},
		                                   {"stove_upgradable_border_hack_2", "bertin_restaurant.stove_level_2_tarvos_border_image"}};
		for (const auto& each : expected)
		{
			SCOPED_TRACE(each[0]);
			tarvos::game::MapObject* object = this->map->getMapObject(each[0]);
			ASSERT_NE(object, nullptr);
			EXPECT_EQ(object->imageName, each[1]);
			// Only the shop shows them, and only while it sells upgrades.
			EXPECT_FALSE(object->visible);
			EXPECT_EQ(object->mapLayer, stove->mapLayer);
			EXPECT_EQ(object->owner, nullptr);
		}
		// Each of the stove's three levels shows its own badge and nothing of the shop.
		ASSERT_EQ(stove->levels.size(), 3);
		for (int level = 0; level < 3; ++level)
		{
			SCOPED_TRACE(level);
			stove->setLevel(level);
			ASSERT_EQ(stove->level, level);
			for (int other = 0; other < 3; ++other)
			{
				const darray<tarvos::game::MapObject*> objects = stove->levels[other]->getObjects();
				ASSERT_EQ(objects.size(), 1);
				EXPECT_EQ(objects[0]->imageName, "bertin_restaurant.upgradables/stove_level_" + dstr(other));
				EXPECT_EQ(objects[0]->visible, other == level);
			}
		}
		for (tarvos::game::MapObject* object : this->map->getMapObjects())
		{
			EXPECT_FALSE(object->visible && object->imageName.startsWith("gui.gui/price_tag")) << object->id.c_str();
		}
	}

	TEST_F(LevelPlayTest, TheSoupSetsSecondGroupTurnsTheTomatoBoxIntoATomatoSoupPotAndKeepsThePot)
	{
		this->enter("bertin_restaurant_2");
		kelda::data::ItemSet* soups = this->manager->findItemSet("soups");
		ASSERT_NE(soups, nullptr);
		auto* pot = this->map->getTypedMapObject<kelda::game::MapItem>("pot");
		auto* box = this->map->getTypedMapObject<kelda::game::MapItem>("tomato_box");
		ASSERT_NE(pot, nullptr);
		ASSERT_NE(box, nullptr);
		ASSERT_EQ(box->getItemName(), "tomato");
		const struct
		{
			int group;
			const char* definition;
			const char* item;
		} cases[] = {{1, "tomato_soup_pot", "tomato_soup"}, {0, "tomato_box", "tomato"}};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.group);
			const int logged = this->logLines().size();
			this->map->setItemSetGroupIndex(soups, c.group);
			EXPECT_EQ(this->logLines().size(), logged) << "the set change complained";
			// The same object on the map, bound to the other definition; the soup pot stays, so every
			// order of the levels can still be served.
			EXPECT_EQ(this->map->getTypedMapObject<kelda::game::MapItem>("tomato_box"), box);
			EXPECT_EQ(box->dataName, c.definition);
			EXPECT_EQ(box->getItemName(), c.item);
			EXPECT_EQ(pot->dataName, "pot");
			EXPECT_EQ(pot->getItemName(), "soup");
			EXPECT_EQ(this->map->currentItemSetLevels.tryGet("soups", -1), c.group);
		}
		// In the tomato group a click on the former tomato box hands out a tomato soup.
		this->map->setItemSetGroupIndex(soups, 1);
		ASSERT_TRUE(this->click("tomato_box"));
		EXPECT_TRUE(this->carries("tomato_soup"));
	}

	TEST_F(LevelPlayTest, TheSandwichMakingsAreInterchangeablesThatSwapTheBreadAndTheCheeseBoxes)
	{
		this->enter("bertin_restaurant_2");
		kelda::data::ItemSet* makings = this->manager->findItemSet("sandwich_makings");
		ASSERT_NE(makings, nullptr);
		ASSERT_EQ(makings->interchangeables.size(), 2);
		EXPECT_EQ(makings->groups.size(), 0);
		EXPECT_EQ(this->manager->findItemSetByItemName("bread"), makings);
		EXPECT_EQ(this->manager->findItemSetByItemName("cheese"), makings);
		auto* bread = this->map->getTypedMapObject<kelda::game::MapItem>("bread_box");
		auto* cheese = this->map->getTypedMapObject<kelda::game::MapItem>("cheese_box");
		ASSERT_NE(bread, nullptr);
		ASSERT_NE(cheese, nullptr);
		const darray<int> start = this->map->findItemSetInterchangeableIndices(makings);
		ASSERT_EQ(start.size(), 2);
		EXPECT_TRUE(start.has(0) && start.has(1));
		const int logged = this->logLines().size();
		this->map->setItemSetInterchangeableIndices(makings, darray<int>{start[1], start[0]});
		EXPECT_EQ(this->logLines().size(), logged) << "the swap complained";
		EXPECT_EQ(bread->getItemName(), "cheese");
		EXPECT_EQ(cheese->getItemName(), "bread");
		this->map->setItemSetInterchangeableIndices(makings, start);
		EXPECT_EQ(bread->getItemName(), "bread");
		EXPECT_EQ(cheese->getItemName(), "cheese");
	}

	TEST_F(LevelPlayTest, WithTheTomatoSoupGroupTakenEveryLevelsOrdersCanStillBeMadeAndTheFirstLevelIsWon)
	{
		kelda::data::ItemSet* soups = this->manager->findItemSet("soups");
		ASSERT_NE(soups, nullptr);
		// As after a yes to the new product: the level load puts the stored group on the map.
		kelda::game::Map::saveItemSetGroupIndex(soups, 1);
		this->enter("bertin_restaurant_1");
		EXPECT_EQ(this->map->getTypedMapObject<kelda::game::MapItem>("tomato_box")->getItemName(), "tomato_soup");
		darray<dstr> finals;
		for (kelda::data::Item* item : this->state->getFinalItems())
		{
			finals.add(item->name);
		}
		for (const char* name : {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"})
		{
			for (const kelda::data::Level::CustomerSpawn* spawn : this->manager->findLevel(name)->customerSpawns)
			{
				for (const dstr& order : spawn->order)
				{
					EXPECT_TRUE(finals.has(order)) << name << ": " << order.c_str();
				}
			}
		}
		for (int guest = 0; guest < 3; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		this->finish();
		EXPECT_FALSE(this->state->levelFailed);
		// The tomato soup group's bonus of 5 comes on each soup it holds, a quick serve's 5 on top.
		EXPECT_EQ(this->state->score, 3 * (40 + 5) + 200 + kelda::game::Customer::quickServeScore * this->quickServes);
	}
} // namespace olvena::test
