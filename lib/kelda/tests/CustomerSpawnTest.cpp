/*
 * Tests that a level's customer spawns turn into customers on the map once the level clock passes
 * their time. The fixture ties a hand-built level, the diner map and a scene manager to the game
 * state; addSpawn fills the level's list and frame moves the clock on by one update. Tests then
 * look customers up by id, or compare the ids on the map before and after. Each test adds its
 * spawns before its first frame, and TearDown unties the level and the scene manager again.
 */
#include <gtest/gtest.h>

#include "bindra/bindra.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "support/Diner.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// Customers come into the running level at the times the level lists, frame by frame.
namespace kelda::test
{
	namespace
	{
		class CustomerSpawnTest : public DinerTest
		{
		protected:
			// The state gets the address of this member, so the link has to be cut before the
			// fixture goes.
			data::Level level;
			std::unique_ptr<vantor::SceneManager> scenes = std::make_unique<vantor::SceneManager>(nullptr, false);

			void SetUp() override
			{
				// The arrivals' scripts run in the frame they come.
				bindra::init("", "");
				DinerTest::SetUp();
				this->loadDiner();
				vantor::sceneManager = this->scenes.get();
				this->level.name = "diner_1";
				this->level.timeLimit = 90;
				this->state->level = &this->level;
				this->state->levelName = "diner_1";
				this->state->gameMap = this->map;
				// Both flags are set by hand, as no other call in this fixture starts the level.
				this->state->levelStarted = true;
				this->state->running = true;
			}

			void TearDown() override
			{
				// The state lets go of the level before the spawns are deleted, and is itself
				// destroyed before bindra, which SetUp brought up first.
				this->state->level = nullptr;
				vantor::sceneManager = nullptr;
				for (data::Level::CustomerSpawn* spawn : this->level.customerSpawns)
				{
					delete spawn;
				}
				this->level.customerSpawns.clear();
				DinerTest::TearDown();
				this->state.reset();
				bindra::destroy();
			}

			// The spawn is a bare allocation kept in the level's list until TearDown deletes it.
			// There is no parameter for an order, so a test that needs one sets it on the entry
			// afterwards.
			void addSpawn(const dstr& name, const dstr& id, const dstr& queueName, float time)
			{
				auto* spawn = new data::Level::CustomerSpawn();
				spawn->name = name;
				spawn->id = id;
				spawn->queueName = queueName;
				spawn->time = time;
				this->level.customerSpawns.add(spawn);
			}

			// The length has to be set before update(), which advances the state by it: frames of
			// 12 and 1 seconds take the clock from 0 to 13.
			void frame(float seconds)
			{
				this->scenes->timeDelta = seconds;
				this->state->update();
			}

			darray<dstr> customerIds() const
			{
				darray<dstr> ids;
				for (game::Customer* customer : this->map->getCustomers())
				{
					ids.add(customer->id);
				}
				return ids;
			}
		};

		TEST_F(CustomerSpawnTest, SpawnsAtTheSameTimeGetConsecutiveGeneratedIds)
		{
			// Ids are generated from the spawn time in milliseconds: 12.5 s gives 12500, and the
			// second spawn of that moment takes the next number, 12501. The first frame ends at 12
			// s, too early for both; the second ends at 13 s.
			this->addSpawn("regular", "", "line", 12.5f);
			this->addSpawn("regular", "", "line", 12.5f);
			const darray<dstr> before = this->customerIds();

			this->frame(12.0f);
			EXPECT_EQ(this->customerIds(), before);
			this->frame(1.0f);

			darray<dstr> arrived = this->customerIds();
			arrived.remove(before);
			EXPECT_EQ(arrived, darray<dstr>({"generated_customer_12500", "generated_customer_12501"}));
			auto* first = this->object<game::Customer>("generated_customer_12500");
			ASSERT_NE(first, nullptr);
			EXPECT_FALSE(first->isPermanent());
			EXPECT_EQ(first->queue, this->line());
			EXPECT_EQ(first->dataName, "regular");
			EXPECT_TRUE(this->line()->customers.has(first));

			// Once gone by, a spawn does not come again.
			this->frame(1.0f);
			EXPECT_EQ(this->customerIds().size(), before.size() + 2);
		}

		TEST_F(CustomerSpawnTest, BrokenSpawnsAreLoggedAndTheOthersStillCome)
		{
			this->addSpawn("regular", "", "", 1.0f);
			this->addSpawn("", "nobody", "", 1.0f);
			this->addSpawn("stranger", "", "line", 1.0f);
			// No such queue: skipped without a word.
			this->addSpawn("regular", "", "terrace", 1.0f);
			// Half a second later than the broken ones, so its id, 1500, cannot be mistaken for
			// one of theirs, which would start at 1000.
			this->addSpawn("regular", "", "line", 1.5f);

			this->frame(2.0f);

			const std::vector<dstr> lines = this->keldaLines();
			// Looks for the whole line anywhere in the log, so neither its place nor other
			// messages matter.
			auto logged = [&](const dstr& text) { return std::find(lines.begin(), lines.end(), "ERROR: " + text) != lines.end(); };
			EXPECT_TRUE(logged("Customer Spawn ''regular' @ 1' in level 'diner_1' is not properly defined!"));
			EXPECT_TRUE(logged("Customer Spawn 'nobody @ 1' in level 'diner_1' does not have a proper customer ID defined ('nobody')!"));
			EXPECT_TRUE(logged("Customer Spawn ''stranger' @ 1' in level 'diner_1' does not have a proper customer defined ('stranger')!"));
			EXPECT_NE(this->object<game::Customer>("generated_customer_1500"), nullptr);
			EXPECT_EQ(this->object<game::Customer>("generated_customer_1000"), nullptr);
		}

		TEST_F(CustomerSpawnTest, ASpawnOfSeveralNamesIntoSeatsComesAsOneGroupLedByTheFirst)
		{
			// Three names in one spawn make three customers, numbered on from 1 s in the order of
			// the names: 1000, 1001 and 1002.
			this->addSpawn("regular regular regular", "", "table", 1.0f);
			this->table()->followerDelayTime = 2.0f;

			this->frame(2.0f);

			auto* leader = this->object<game::Customer>("generated_customer_1000");
			auto* second = this->object<game::Customer>("generated_customer_1001");
			auto* third = this->object<game::Customer>("generated_customer_1002");
			ASSERT_NE(leader, nullptr);
			ASSERT_NE(second, nullptr);
			ASSERT_NE(third, nullptr);
			EXPECT_EQ(leader->leader, nullptr);
			EXPECT_EQ(leader->getFollowers(), darray<game::Customer*>({second, third}));
			EXPECT_EQ(second->leader, leader);
			EXPECT_EQ(third->leader, leader);
			EXPECT_EQ(this->table()->customers, darray<game::Customer*>({leader, second, third}));
			// Followers have their scripts by the end of the arrival frame already, even with a
			// delay of 2 seconds set on the table.
			for (game::Customer* customer : {leader, second, third})
			{
				EXPECT_TRUE(customer->interpreter->hasScripts()) << customer->id;
			}
		}

		TEST_F(CustomerSpawnTest, ASpawnByIdGivesItsOrderOnlyToANeutralCustomerOfAQueue)
		{
			// Three customers in three states: idle stands in no queue, waiter is in the line, and
			// busy is seated and already waits for an order.
			game::Customer* idle = this->addCustomer("idle", "regular", true);
			game::Customer* waiter = this->addCustomer("waiter", "regular", true);
			ASSERT_TRUE(this->line()->addCustomer(waiter));
			game::Customer* busy = this->addCustomer("busy", "regular", true);
			this->seatWaiting(busy, {"A"});
			for (const char* id : {"idle", "waiter", "busy"})
			{
				this->addSpawn("", id, "", 1.0f);
				// addSpawn has just appended the entry, so the last index is the one that gets the
				// order.
				this->level.customerSpawns[this->level.customerSpawns.size() - 1]->order = {"A"};
			}

			this->frame(2.0f);

			// The full log is compared: waiter's spawn has to pass without a message, and the
			// errors come in the order of the list.
			EXPECT_EQ(
			    this->keldaLines(),
			    std::vector<dstr>({"ERROR: Customer Spawn 'idle @ 1' in level 'diner_1', customer with ID 'idle' has not been assigned "
			                       "to a queue!",
			                       "ERROR: Customer Spawn 'busy @ 1' in level 'diner_1' is using customer with ID 'busy', but "
			                       "customer is not in neutral state!"}));
			EXPECT_EQ(waiter->getCurrentOrderNames(), darray<dstr>({"A"}));
			EXPECT_TRUE(waiter->waiting);
			EXPECT_EQ(idle->getCurrentOrderNames(), darray<dstr>());
			// busy held an "A" before the frame; one "A" and not two shows that the spawn added
			// nothing.
			EXPECT_EQ(busy->getCurrentOrderNames(), darray<dstr>({"A"}));
		}

		TEST_F(CustomerSpawnTest, NoCustomerComesWhileALevelScriptRuns)
		{
			// Time 0 is due in the very first frame, so only the interpreter held by the state
			// keeps this customer away.
			this->addSpawn("regular", "", "line", 0.0f);
			this->state->interpreter = new tarvos::Interpreter();
			this->state->interpreter->paused = true;
			const int before = this->customerIds().size();

			this->frame(5.0f);
			// The clock stood still and nobody came.
			EXPECT_DOUBLE_EQ(this->state->time, 0.0);
			EXPECT_EQ(this->customerIds().size(), before);

			// With the interpreter gone the same spawn comes in the next frame: it was held back,
			// not lost. Its time of 0 gives the id its 0.
			ASSERT_TRUE(this->state->_releaseInterpreter());
			this->frame(0.5f);
			EXPECT_NE(this->object<game::Customer>("generated_customer_0"), nullptr);
		}
	} // namespace
} // namespace kelda::test
