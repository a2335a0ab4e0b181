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
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "support/LevelRun.h"
#include "support/MenuUiStage.h"
#include "support/UiTextures.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

// The lunch service of the restaurant fixture (tests/data/restaurant) played headless: the real data
// manager loads its own definitions (soup pot, bread, cheese, sandwich, guest, register), the kitchen's map
// and the level "lunch"; a scripted player cooks soup, combines sandwiches from bread and cheese, serves
// and takes the money at the register, where guests who finished together pay together.
namespace kelda::test
{
	namespace
	{
		using State = game::Customer::State;

		// What the scripted player earns in the lunch service, payment by payment.
		const darray<dstr> lunchPayments = {"full-order 10", " 65",      "full-order 10", " 65", " 55",
		                                    " 65",           "combo 10", "full-order 10", " 65"};

		class LunchServiceTest : public LevelRunTest
		{
		protected:
			LunchServiceTest()
			{
				// The restaurant's own definitions and maps; the framework starts on them in SetUp.
				this->manager = std::make_unique<DataManager>("restaurant", "database");
			}

			void SetUp() override
			{
				StartupTest::SetUp();
				this->startFramework(11);
				ASSERT_NE(this->manager->findLevel("lunch"), nullptr);
			}

			game::MapItem* station(const char* id) const { return this->map()->getTypedMapObject<game::MapItem>(id); }

			bool among(const darray<game::Item*>& items, const dstr& itemName) const
			{
				for (game::Item* item : items)
				{
					if (item->dataName == itemName)
					{
						return true;
					}
				}
				return false;
			}

			// What the guests who ordered still want, less what the cook carries.
			int missing(const dstr& itemName) const
			{
				int wanted = 0;
				for (game::Customer* customer : this->map()->getCustomers())
				{
					if (customer->getCurrentState() == State::WaitingForServe)
					{
						for (const dstr& name : customer->getCurrentOrderNames())
						{
							wanted += name == itemName ? 1 : 0;
						}
					}
				}
				return wanted - this->carried(itemName);
			}

			// The scripted player, one click whenever the cook stands idle: serve a guest its whole order
			// once it is at hand; take the money once nobody at the front is still eating, so guests who finished
			// together pay together; else cook soup, or lay bread and then cheese for a sandwich;
			// and keep a soup ready when nothing is wanted.
			void playerTurn()
			{
				tarvos::game::MapObject* cook = this->player();
				if (cook->interpreter->hasScripts() || cook->interpreter->executing || cook->isMoving())
				{
					return;
				}
				const darray<game::Customer*> customers = this->map()->getCustomers();
				for (game::Customer* customer : customers)
				{
					if (customer->getCurrentState() != State::WaitingForServe || !customer->canActivate())
					{
						continue;
					}
					bool ready = true;
					for (const dstr& name : customer->getCurrentOrderNames())
					{
						ready = ready && this->carried(name) >= customer->getCurrentOrderNames().count(name);
					}
					if (ready)
					{
						customer->activate();
						return;
					}
				}
				const darray<game::Customer*> front = this->map()->findCustomerSingleQueue("line")->getFrontCustomers();
				bool paying = false;
				bool eating = false;
				for (game::Customer* customer : front)
				{
					paying = paying || customer->getCurrentState() == State::WaitingForCheckout;
					eating = eating || customer->getCurrentState() == State::Consuming;
				}
				if (paying && !eating)
				{
					this->map()->getCheckout()->activate();
					return;
				}
				game::MapItem* pot = this->station("soup_pot");
				if (this->missing("soup") > 0 && (pot->isProcessed() || !pot->isProcessing()))
				{
					pot->activate();
					return;
				}
				if (this->missing("sandwich") > 0)
				{
					this->station(this->among(this->state->ingredients, "bread") ? "cheese_board" : "bread_box")->activate();
					return;
				}
				// Nothing wanted: a soup kept ready for the next guest.
				if (this->carried("soup") == 0 && (pot->isProcessed() || !pot->isProcessing()))
				{
					pot->activate();
				}
			}

			dstr global(const char* name) { return this->eval("tostring(" + this->map()->getLuaName() + "." + name + ")"); }

			darray<dstr> payments() const
			{
				darray<dstr> result;
				for (const TempState::ScoreAnimation& animation : this->scoreAnimations)
				{
					result.add(dorvik::format("%s %d", animation.name.c_str(), animation.value));
				}
				return result;
			}
		};

		TEST_F(LunchServiceTest, GuestsOrderSoupAndSandwichesAreServedPayTogetherAndTheLevelEndsWithItsStars)
		{
			this->startLevel("lunch");
			EXPECT_FALSE(this->state->levelStarted);
			// The start script's message holds the clock until it is read.
			this->frame();
			EXPECT_EQ(this->messages, darray<dstr>{"lunch_opens"});
			EXPECT_EQ(this->state->time, 0.0);
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			EXPECT_EQ(this->state->time, 0.0);

			EXPECT_EQ(this->global("started_at"), "0.05");

			// The first guest walks the line to a front place, thinks and orders soup and a sandwich.
			this->frame();
			ASSERT_EQ(this->map()->getCustomers().size(), 1);
			game::Customer* first = this->map()->getCustomers()[0];
			ASSERT_TRUE(this->playUntil([first] { return first->getCurrentState() == State::WaitingForServe; }, 10.0f));
			EXPECT_EQ(first->getCurrentOrderNames(), (darray<dstr>{"soup", "sandwich"}));
			EXPECT_EQ(first->getMapPosition(), ludra::Position2(100, 500));

			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 200.0f, [this] { this->playerTurn(); }));

			EXPECT_EQ(this->arrivals, (darray<dstr>{"generated_customer_0", "generated_customer_10000", "generated_customer_12500",
			                                        "generated_customer_12501", "generated_customer_20000"}));
			EXPECT_EQ(this->global("arrived"), "5");
			EXPECT_EQ(this->global("left"), "5");
			EXPECT_EQ(this->cook.getIntMap("ItemsServed"), (dmap<dstr, int>{{"soup", 4}, {"sandwich", 4}}));
			// Soup and sandwich handed over in one click pay the full-order bonus (5 for each); a guest pays its
			// mood score and the checkout score (15), 65 in top mood. The pair who came at 12.5 finished
			// together and paid in one click at the register: one combo of 10, though the first of them lost
			// a mood level waiting for the other.
			EXPECT_EQ(this->payments(), lunchPayments);
			EXPECT_EQ(this->state->score, 355);
			EXPECT_EQ(this->state->level->getStarCount(this->state->score), 3);
			EXPECT_EQ(this->state->level->getScoreReward(this->state->score), 30);
			EXPECT_FALSE(this->state->levelFailed);
			EXPECT_TRUE(this->state->items.empty());
			ASSERT_TRUE(this->playUntil([this] { return this->state->interpreter == nullptr; }, 1.0f));
			EXPECT_EQ(this->global("final_score"), dorvik::format("%d", this->state->score));
		}

		TEST_F(LunchServiceTest, TheStartScriptsTexturesAreRecordedBesideItAndPreloadedWhenTheLevelIsPlayedAgain)
		{
			// The kitchen's UI dataset: three small pictures loaded on demand, tracked by the framework.
			MenuUiStage stage;
			vessa::setTextureExtensions(darray<dstr>{".png"});
			support::TempDir::write("gui/kitchen.gui", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Kitchen>\n"
			                                           "\t<Texture filename=\"art/soup\" load_mode=\"on_demand\"/>\n"
			                                           "\t<Texture filename=\"art/bread\" load_mode=\"on_demand\"/>\n"
			                                           "\t<Texture filename=\"art/cheese\" load_mode=\"on_demand\"/>\n"
			                                           "\t<Container name=\"root\" rect=\"0,0,800,600\"/>\n</Kitchen>\n");
			for (const char* name : {"soup", "bread", "cheese"})
			{
				support::writePng(std::string("gui/art/") + name + ".png", 2, 2, vessa::Color::Red);
			}
			auto gui = std::make_unique<vessaui::Dataset>("gui/kitchen.gui");
			gui->load();
			vessaui::Texture* soup = gui->getTexture("soup");
			vessaui::Texture* bread = gui->getTexture("bread");
			vessaui::Texture* cheese = gui->getTexture("cheese");
			ASSERT_NE(soup, nullptr);
			ASSERT_NE(bread, nullptr);
			ASSERT_NE(cheese, nullptr);
			ASSERT_TRUE(tarvos::TextureUsageTracker::registerDataset(gui.get()));
			const dstr log = "restaurant/maps/kitchen/lunch/start.lua.tul";

			// Recording: what was loaded before goes, what the start script's scene loads is written beside
			// the script once it has ended.
			GameState::recordTextureUsage = true;
			ASSERT_TRUE(cheese->load());
			vessaui::processEvents();
			this->startLevel("lunch");
			EXPECT_FALSE(cheese->isLoaded());
			EXPECT_EQ(tarvos::TextureUsageTracker::getLogPath(), log);
			ASSERT_TRUE(soup->load());
			ASSERT_TRUE(bread->load());
			vessaui::processEvents();
			EXPECT_FALSE(dorvik::File::exists(log));
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			EXPECT_EQ(dorvik::File::readWhole(log), "kitchen\nsoup\nbread");
			EXPECT_EQ(tarvos::TextureUsageTracker::getLogPath(), "");
			EXPECT_FALSE(tarvos::TextureUsageTracker::hasLogs());

			// Played again with preloading: the recorded pictures are loaded before the script's first frame,
			// the others are not, and the log file stays as it was.
			GameState::recordTextureUsage = false;
			GameState::preloadTextureUsage = true;
			soup->unload();
			bread->unload();
			this->state->_clear();
			this->startLevel("lunch");
			EXPECT_TRUE(soup->isLoaded());
			EXPECT_TRUE(bread->isLoaded());
			EXPECT_FALSE(cheese->isLoaded());
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			EXPECT_FALSE(tarvos::TextureUsageTracker::hasLogs());
			EXPECT_EQ(dorvik::File::readWhole(log), "kitchen\nsoup\nbread");
		}

		TEST_F(LunchServiceTest, ASaveTakenWhileSoupCooksAndASandwichIsHalfMadeFinishesWithTheUninterruptedScore)
		{
			this->startLevel("lunch");
			ASSERT_TRUE(this->playUntil([this] { return this->state->levelStarted; }, 1.0f));
			game::MapItem* pot = this->station("soup_pot");
			// Saved while the soup cooks and a bread waits among the ingredients for its cheese.
			ASSERT_TRUE(this->playUntil([this, pot] { return pot->isProcessing() && this->among(this->state->ingredients, "bread"); },
			                            30.0f, [this] { this->playerTurn(); }));
			ludra::gameState = this->state.get();
			ludra::SaveManager saves;
			saves.path = "save/";
			saves.save(this->state.get(), "save/lunch.sav");
			const double savedTime = this->state->time;
			const float savedCooking = pot->processingTime;
			const darray<TempState::ScoreAnimation> paidBefore = this->scoreAnimations;
			darray<dstr> savedIds;
			for (game::Customer* customer : this->map()->getCustomers())
			{
				savedIds.add(customer->id);
			}
			ASSERT_GT(savedIds.size(), 0);

			// The live game goes on for 8 s without the player: the soup is done and the guests wait.
			EXPECT_FALSE(this->playUntil([] { return false; }, 8.0f));
			EXPECT_TRUE(pot->isProcessed());
			this->scoreAnimations = paidBefore;

			ASSERT_TRUE(saves.load("save/lunch.sav"));
			ASSERT_TRUE(this->state->reload());
			this->state->_runMapDefaultScript();
			EXPECT_EQ(this->state->time, savedTime);
			pot = this->station("soup_pot");
			EXPECT_TRUE(pot->isProcessing());
			EXPECT_FLOAT_EQ(pot->processingTime, savedCooking);
			ASSERT_EQ(this->state->ingredients.size(), 1);
			EXPECT_EQ(this->state->ingredients[0]->dataName, "bread");
			darray<dstr> ids;
			for (game::Customer* customer : this->map()->getCustomers())
			{
				ids.add(customer->id);
			}
			EXPECT_EQ(ids, savedIds);

			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 200.0f, [this] { this->playerTurn(); }));
			EXPECT_EQ(this->payments(), lunchPayments);
			EXPECT_EQ(this->state->score, 355);
			EXPECT_FALSE(this->state->levelFailed);
			EXPECT_EQ(this->cook.getIntMap("ItemsServed"), (dmap<dstr, int>{{"soup", 4}, {"sandwich", 4}}));
		}

		TEST_F(LunchServiceTest, EveryServingSavesTheServedCountsInTheProfileFile)
		{
			// The game's profiles with the framework's keys, kept in the working folder's "profile.cfg".
			struct Restore
			{
				dmap<dstr, dstr> defaults = ludra::Profile::defaults;
				~Restore()
				{
					ludra::profileManager = nullptr;
					ludra::profile = nullptr;
					ludra::Profile::defaults = this->defaults;
				}
			} restore;
			registerProfileDefaults();
			auto profiles = std::make_unique<ludra::ProfileManager>();
			ludra::profileManager = profiles.get();
			ASSERT_TRUE(ludra::ProfileManager::createProfile("cook"));
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));

			this->startLevel("lunch");
			ASSERT_TRUE(this->playUntil([this] { return this->state->finished; }, 200.0f, [this] { this->playerTurn(); }));
			EXPECT_EQ(this->state->score, 355);

			// Nothing saved them at the end: the servings did. Read back as the game's next start reads them.
			ludra::profileManager = nullptr;
			ludra::profile = nullptr;
			profiles.reset();
			ludra::ProfileManager loaded;
			ludra::profileManager = &loaded;
			ludra::ProfileManager::load();
			ASSERT_TRUE(ludra::ProfileManager::activateProfile("cook"));
			EXPECT_EQ(ludra::Profile::getIntMap("ItemsServed"), (dmap<dstr, int>{{"soup", 4}, {"sandwich", 4}}));
			EXPECT_EQ(ludra::profile->get("Currency"), "0");
		}
	} // namespace
} // namespace kelda::test
