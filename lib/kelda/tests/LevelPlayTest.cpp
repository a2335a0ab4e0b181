#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include "dorvik/File.h"
#include "dorvik/Random.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "support/LevelRun.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// A level played headless from its name to its results: the real data manager loads the diner's map and
// the level, the real interpreter runs the level's scripts, the customers' generated scripts and the
// cook's, and a scripted player clicks the stations, the customers and the till as a player would.
namespace kelda::test
{
	namespace
	{
		using State = game::Customer::State;

		dstr member(const char* name, const char* type, const dstr& value)
		{
			return dstr("<v name=\"") + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
		}

		dstr ints(const char* name, const darray<int>& values)
		{
			dstr text = dstr("<v name=\"") + name + "\" type=\"A1\" sub_types=\"5\">";
			for (int value : values)
			{
				text += dorvik::format("<e value=\"%d\"/>", value);
			}
			return text + "</v>";
		}

		// A customer of the regular kind coming into the line at that time, ordering two breads made one.
		dstr spawn(float time)
		{
			return "<Object name=\"kelda::data::Level::CustomerSpawn\">" + member("name", "81", "regular") +
			       member("queueName", "81", "line") + member("time", "21", dorvik::format("%g", time)) +
			       "<v name=\"order\" type=\"A1\" sub_types=\"81\"><e value=\"double_bread\"/></v></Object>";
		}

		class LevelPlayTest : public LevelRunTest
		{
		protected:
			void SetUp() override
			{
				StartupTest::SetUp();
				support::TempDir::write("data/maps/diner/map.svx", dorvik::File::readWhole("maps/diner.svx"));
				// The door's marker scripts: arrivals and leavers say so, in the map's environment.
				support::TempDir::write("data/maps/diner/arrive.lua", "return { function() arrived = (arrived or 0) + 1 end, }\n");
				support::TempDir::write("data/maps/diner/leave.lua", "return { function() left = (left or 0) + 1 end, }\n");
				this->writeLevel("breakfast", 30, {50, 100, 150}, {10, 10, 10},
				                 member("startScript", "81", "start.lua") + member("finishScript", "81", "finish.lua"),
				                 {0.0f, 12.5f, 12.5f});
				this->writeLevel("walk_in", 20, {50, 100, 150}, {10, 10, 10}, "", {0.0f});
				this->writeLevel("no_reward", 8, {50, 100, 150}, {0, 10, 10}, "", {0.0f});
				support::TempDir::write("data/maps/diner/breakfast/start.lua",
				                        "return {\n"
				                        "\tfunction() kelda.actions.showMessage(nil, 'welcome') end,\n"
				                        "\tfunction() started_at = string.format('%.2f', kelda.gameState.time) end,\n"
				                        "}\n");
				support::TempDir::write("data/maps/diner/breakfast/finish.lua",
				                        "return { function() final_score = kelda.gameState.score end, }\n");
				this->startFramework(7);
			}

			void writeLevel(const dstr& name, int timeLimit, const darray<int>& scores, const darray<int>& rewards, const dstr& members,
			                const darray<float>& times)
			{
				dstr spawns = "<v name=\"customerSpawns\" type=\"A1\" sub_types=\"62\">";
				for (float time : times)
				{
					spawns += spawn(time);
				}
				spawns += "</v>";
				support::TempDir::write(("data/maps/diner/" + name + "/level.svx").c_str(),
				                        "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\">" +
				                            member("timeLimit", "5", dorvik::format("%d", timeLimit)) + member("inventoryLimit", "5", "3") +
				                            members + spawns + ints("scores", scores) + ints("scoreRewards", rewards) +
				                            "</Object></Strova>");
			}

			// The scripted player: when the cook stands idle, serve a customer whose double bread is at hand,
			// take the money of those at the till, or fetch bread (two combine) for a customer who waits.
			void playerTurn()
			{
				tarvos::game::MapObject* cook = this->player();
				if (cook->interpreter->hasScripts() || cook->interpreter->executing || cook->isMoving())
				{
					return;
				}
				darray<game::Customer*> customers = this->map()->getCustomers();
				for (game::Customer* customer : customers)
				{
					if (customer->getCurrentState() == State::WaitingForServe && this->holds("double_bread") && customer->canActivate())
					{
						customer->activate();
						return;
					}
				}
				for (game::Customer* customer : customers)
				{
					if (customer->getCurrentState() == State::WaitingForCheckout)
					{
						this->map()->getCheckout()->activate();
						return;
					}
				}
				for (game::Customer* customer : customers)
				{
					const State state = customer->getCurrentState();
					if ((state == State::WaitingForServe || state == State::WaitingThinking) && !this->holds("double_bread"))
					{
						this->map()->getTypedMapObject<game::MapItem>("bell")->activate();
						return;
					}
				}
			}

			// A global the level's scripts set: they run in the map's environment table.
			dstr global(const char* name) { return this->eval("tostring(" + this->map()->getLuaName() + "." + name + ")"); }
		};

		TEST_F(LevelPlayTest, ALevelIsPlayedFromItsStartScriptToItsStarsAndTheProfilesCounts)
		{
			this->startLevel("breakfast");
			EXPECT_FALSE(this->state->levelStarted);
			ASSERT_NE(this->state->interpreter, nullptr);

			// The clock stands still while the start script runs; the message lets it go on a frame later.
			this->frame();
			this->frame();
			EXPECT_EQ(this->state->time, 0.0);
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			// Its actions saw the frame's time, which the state then took back.
			EXPECT_EQ(this->global("started_at"), "0.05");
			EXPECT_EQ(this->state->time, 0.0);
			EXPECT_EQ(this->state->interpreter, nullptr);

			// The first customer comes at once, walks the line to the front place, thinks and orders.
			this->frame();
			ASSERT_EQ(this->map()->getCustomers().size(), 1);
			game::Customer* first = this->map()->getCustomers()[0];
			EXPECT_EQ(first->id, "generated_customer_0");
			EXPECT_EQ(this->global("arrived"), "1");
			ASSERT_TRUE(this->playUntil([first] { return first->getCurrentState() == State::WaitingForServe; }, 10.0f));
			EXPECT_EQ(first->getCurrentOrderNames(), darray<dstr>{"double_bread"});
			EXPECT_EQ(first->getMapPosition(), ludra::Position2(100, 500));

			// The player serves everyone who comes until time is up and the last one has left.
			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 120.0f, [this] { this->playerTurn(); }));

			EXPECT_EQ(this->arrivals, (darray<dstr>{"generated_customer_0", "generated_customer_12500", "generated_customer_12501"}));
			EXPECT_EQ(this->global("arrived"), "3");
			EXPECT_EQ(this->global("left"), "3");
			EXPECT_EQ(this->map()->getCustomers().size(), 0);
			EXPECT_EQ(this->cook.getIntMap("ItemsServed"), (dmap<dstr, int>{{"double_bread", 3}}));
			// The first waited long enough to lose a mood level (40 + checkout 15); the pair at 12.5 was served
			// quickly (+5 each, at serving) and paid in top mood (50 + 15). Each payment is one animation.
			darray<dstr> payments;
			for (const TempState::ScoreAnimation& animation : this->scoreAnimations)
			{
				payments.add(dorvik::format("%s %d", animation.name.c_str(), animation.value));
			}
			EXPECT_EQ(payments, (darray<dstr>{" 55", "quick-serve 5", " 65", "quick-serve 5", " 65"}));
			EXPECT_EQ(this->state->score, 195);
			EXPECT_TRUE(this->state->isLevelCompleted());
			EXPECT_FALSE(this->state->levelFailed);
			// Past the last of the three scores: every reward.
			EXPECT_EQ(this->state->level->getScoreReward(this->state->score), 30);
			EXPECT_TRUE(this->state->items.empty());
			// The finish script runs in the state's interpreter and reads the final score.
			ASSERT_TRUE(this->playUntil([this] { return this->state->interpreter == nullptr; }, 1.0f));
			EXPECT_EQ(this->global("final_score"), dorvik::format("%d", this->state->score));
		}

		TEST_F(LevelPlayTest, ACustomerWalksInIsServedThroughThePlayersScriptPaysAtTheTillAndLeavesByTheExit)
		{
			this->startLevel("walk_in");
			this->frame();
			ASSERT_EQ(this->map()->getCustomers().size(), 1);
			game::Customer* guest = this->map()->getCustomers()[0];
			auto* line = this->map()->findCustomerSingleQueue("line");
			EXPECT_EQ(guest->queue, line);
			EXPECT_EQ(this->global("arrived"), "1");
			// From the door along the line to its front place (its script runs: Processing), then it thinks
			// (3 s) and orders.
			EXPECT_EQ(guest->getCurrentState().getName(), State::Processing.getName());
			ASSERT_TRUE(this->playUntil([guest] { return guest->getCurrentState() == State::WaitingThinking; }, 10.0f));
			EXPECT_EQ(guest->getMapPosition(), ludra::Position2(100, 500));
			const double thinkingFrom = this->state->time;
			ASSERT_TRUE(this->playUntil([guest] { return guest->getCurrentState() == State::WaitingForServe; }, 10.0f));
			EXPECT_NEAR(this->state->time - thinkingFrom, 3.0, 0.1);
			EXPECT_EQ(guest->getCurrentOrderNames(), darray<dstr>{"double_bread"});

			// Two breads from the bell's station combine into the order.
			auto* bell = this->map()->getTypedMapObject<game::MapItem>("bell");
			ASSERT_TRUE(bell->activate());
			ASSERT_TRUE(this->playUntil([this] { return this->state->ingredients.size() == 1; }, 10.0f));
			ASSERT_TRUE(this->playUntil([this] { return !this->player()->interpreter->hasScripts(); }, 10.0f));
			ASSERT_TRUE(bell->activate());
			ASSERT_TRUE(this->playUntil([this] { return this->holds("double_bread"); }, 10.0f));
			ASSERT_TRUE(this->playUntil([this] { return !this->player()->interpreter->hasScripts(); }, 10.0f));

			// A click on the customer hands the cook the serve script: it walks to the front place's
			// activation node and serves there; the customer consumes, then waits at the till's line.
			ASSERT_TRUE(guest->activate());
			ASSERT_EQ(this->player()->interpreter->scripts.size(), 1);
			ASSERT_TRUE(this->playUntil([guest] { return guest->getCurrentState() == State::Consuming; }, 10.0f));
			EXPECT_EQ(this->player()->getMapPosition(), ludra::Position2(100, 600));
			EXPECT_FALSE(this->holds("double_bread"));
			EXPECT_EQ(this->cook.getIntMap("ItemsServed"), (dmap<dstr, int>{{"double_bread", 1}}));
			ASSERT_TRUE(this->playUntil([guest] { return guest->getCurrentState() == State::WaitingForCheckout; }, 10.0f));
			EXPECT_EQ(guest->queue, line);
			EXPECT_EQ(this->state->score, 0);

			// The till's click: the cook takes the money, the customer pays once and walks to the exit marker,
			// where the exit marker's script runs and it is queued for destruction.
			ASSERT_TRUE(this->playUntil([this] { return !this->player()->interpreter->hasScripts(); }, 10.0f));
			ASSERT_TRUE(this->map()->getCheckout()->activate());
			ASSERT_TRUE(this->playUntil([guest] { return guest->getCurrentState() == State::Leaving; }, 10.0f));
			EXPECT_TRUE(guest->checkedOut);
			EXPECT_GT(this->state->score, 0);
			this->destroyLeavers = false;
			ASSERT_TRUE(this->playUntil([guest] { return guest->destructionQueued; }, 10.0f));
			EXPECT_EQ(guest->getMapPosition(), ludra::Position2(500, 1000));
			EXPECT_EQ(this->global("left"), "1");
			this->destroyLeavers = true;
			this->frame();
			EXPECT_EQ(this->map()->getCustomers().size(), 0);
			EXPECT_EQ(this->map()->getMapObject("generated_customer_0"), nullptr);
		}

		TEST_F(LevelPlayTest, ASaveTakenMidLevelResumesAndFinishesWithTheScoreOfTheUninterruptedRun)
		{
			// The uninterrupted run's opening, frame for frame: the player starts once the first customer orders.
			this->startLevel("breakfast");
			this->frame();
			this->frame();
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			this->frame();
			ASSERT_EQ(this->map()->getCustomers().size(), 1);
			game::Customer* waiting = this->map()->getCustomers()[0];
			ASSERT_TRUE(this->playUntil([waiting] { return waiting->getCurrentState() == State::WaitingForServe; }, 10.0f));
			// Saved while that customer waits at the front place and one bread of its order lies among the
			// ingredients, the recipe half done.
			ASSERT_TRUE(this->playUntil([this] { return this->state->ingredients.size() == 1; }, 20.0f, [this] { this->playerTurn(); }));
			ASSERT_EQ(waiting->getCurrentState(), State::WaitingForServe);
			// The game system's state is the one a save loads into.
			ludra::gameState = this->state.get();
			ludra::SaveManager saves;
			saves.path = "save/";
			saves.save(this->state.get(), "save/game.sav");
			const double savedTime = this->state->time;
			const float savedWaited = waiting->timeWaited;
			darray<dstr> savedIds;
			for (game::Customer* customer : this->map()->getCustomers())
			{
				savedIds.add(customer->id);
			}
			GameState* holder = this->state.get();

			// The live game goes on for 8 s without the player: the customers grow impatient.
			EXPECT_FALSE(this->playUntil([] { return false; }, 8.0f));

			ASSERT_TRUE(saves.load("save/game.sav"));
			ASSERT_TRUE(holder->reload());
			// Resumed as the game scene resumes a loaded level: the map's default script, no start script.
			holder->_runMapDefaultScript();
			EXPECT_EQ(holder->time, savedTime);
			EXPECT_TRUE(holder->levelStarted);
			// The pair that came at 12.5 was there too.
			EXPECT_EQ(savedIds, (darray<dstr>{"generated_customer_0", "generated_customer_12500", "generated_customer_12501"}));
			darray<dstr> ids;
			for (game::Customer* customer : this->map()->getCustomers())
			{
				ids.add(customer->id);
			}
			ASSERT_EQ(ids, savedIds);
			game::Customer* first = this->map()->getCustomers()[0];
			EXPECT_EQ(first->getCurrentState(), State::WaitingForServe);
			EXPECT_FLOAT_EQ(first->timeWaited, savedWaited);
			EXPECT_EQ(first->queue, this->map()->findCustomerSingleQueue("line"));
			ASSERT_EQ(holder->ingredients.size(), 1);
			EXPECT_EQ(holder->ingredients[0]->dataName, "bread");

			this->scoreAnimations.clear();
			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 120.0f, [this] { this->playerTurn(); }));
			darray<dstr> payments;
			for (const TempState::ScoreAnimation& animation : this->scoreAnimations)
			{
				payments.add(dorvik::format("%s %d", animation.name.c_str(), animation.value));
			}
			EXPECT_EQ(payments, (darray<dstr>{" 55", "quick-serve 5", " 65", "quick-serve 5", " 65"}));
			EXPECT_EQ(holder->score, 195);
			EXPECT_FALSE(holder->levelFailed);
			EXPECT_EQ(this->cook.getIntMap("ItemsServed"), (dmap<dstr, int>{{"double_bread", 3}}));
		}

		TEST_F(LevelPlayTest, TheLevelsScriptsKeepTheirTextureLogsBesideThemWhenLogsAreWanted)
		{
			// The game framework's own tracker.
			ASSERT_NE(tarvos::textureUsageTracker, nullptr);
			// Neither preloading nor recording: the tracker is left alone.
			GameState::preloadTextureUsage = false;
			GameState::recordTextureUsage = false;
			this->startLevel("breakfast");
			ASSERT_NE(this->state->interpreter, nullptr);
			EXPECT_EQ(tarvos::TextureUsageTracker::getLogPath(), "");
			this->state->finish();
			this->state->interpreter->_clearScripts();
			this->state->_releaseInterpreter();

			// Preloading: each level script's log is read from beside it (a missing file is no failure).
			GameState::preloadTextureUsage = true;
			this->state->_clear();
			this->startLevel("breakfast");
			EXPECT_EQ(tarvos::TextureUsageTracker::getLogPath(), "data/maps/diner/breakfast/start.lua.tul");
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			this->state->score = 200;
			this->state->finish();
			ASSERT_NE(this->state->interpreter, nullptr);
			EXPECT_EQ(tarvos::TextureUsageTracker::getLogPath(), "data/maps/diner/breakfast/finish.lua.tul");
		}

		TEST_F(LevelPlayTest, ALevelWithoutRewardFailsAndKeepsItsInventory)
		{
			this->startLevel("no_reward");
			EXPECT_TRUE(this->state->levelStarted);
			this->frame();
			ASSERT_EQ(this->map()->getCustomers().size(), 1);
			// Two breads fetched and combined but never served: the customer loses patience and leaves unpaid.
			auto* bell = this->map()->getTypedMapObject<game::MapItem>("bell");
			bell->activate();
			ASSERT_TRUE(this->playUntil([this] { return this->state->ingredients.size() == 1; }, 10.0f));
			ASSERT_TRUE(this->playUntil([this, bell] { return bell->canActivate() && !this->player()->interpreter->hasScripts(); }, 10.0f));
			bell->activate();
			ASSERT_TRUE(this->playUntil([this] { return this->holds("double_bread"); }, 10.0f));
			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 120.0f));

			EXPECT_TRUE(this->state->levelFailed);
			EXPECT_EQ(this->state->score, 0);
			EXPECT_EQ(this->state->items.size(), 1);
			EXPECT_TRUE(this->holds("double_bread"));
			EXPECT_EQ(this->global("left"), "1");
			EXPECT_EQ(this->state->interpreter, nullptr);
		}
	} // namespace
} // namespace kelda::test
