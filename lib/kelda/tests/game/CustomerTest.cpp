/*
 * Checks how a customer's mood, patience, state, pose and group links follow from a few plain
 * fields. Many tests write timeWaited, maxMood, currentOrderNames or waiting directly on one
 * seated guest and read the derived answers, while others call update() to let the time advance.
 * The mood links much of this together: waited time uses up segments, a mood of 0 while the order
 * is open means leaving, and the pose falls back on the mood when no state display supplies one.
 * Definitions and game state are changed before the call that reads them.
 */
#include "kelda/game/Customer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/data/Upgradable.h"
#include "kelda/game/Upgradable.h"
#include "support/CustomerKitchen.h"
#include "tarvos/Interpreter.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/game/FrameAnimation.h"

namespace kelda::test
{
	using game::Customer;
	using State = game::Customer::State;
	using ::testing::ElementsAre;

	namespace
	{
		class CustomerTest : public CustomerKitchenTest
		{
		protected:
			Customer* guest = nullptr;

			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				this->guest = this->addCustomer("guest", "line_guest");
				this->seatWaiting(this->guest, {"bread"});
				// The cap equals the number of moods, so with this setup the mood depends on the
				// used segments alone: 25 s uses up two segments of 10 s and leaves 5 - 2 = 3.
				this->guest->maxMood = 5;
			}
		};

		// One row of the mood table: cap, serving and waited time go in, mood and state must come
		// out.
		struct MoodCase
		{
			int maxMood;
			// Stands for an empty currentOrderNames, which moves the guest on to checkout and
			// lifts the cap.
			bool served;
			float timeWaited;
			int mood;
			State state;
		};
	} // namespace

	TEST_F(CustomerTest, BindingTheDefinitionCopiesTheCheckoutScoreAndTheGamesMoodScores)
	{
		Customer* regular = this->addCustomer("regular_1", "regular");

		EXPECT_EQ(regular->dataName, "regular");
		EXPECT_EQ(regular->customerData, this->data.findCustomer("regular"));
		EXPECT_EQ(regular->checkoutScore, 15);
		EXPECT_EQ(regular->moodScores, (dmap<int, int>{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}}));
		EXPECT_EQ(regular->maxMood, 4);
		EXPECT_FALSE(regular->permanent);
		// The constructor argument alone makes a customer permanent; no definition is bound here.
		EXPECT_TRUE(Customer(true).permanent);
	}

	TEST_F(CustomerTest, MoodSinksOneStepPerUsedUpWaitTimeSegment)
	{
		// A segment counts only once it is used up completely, so 9.99 s still gives 5 and 10 s
		// gives 4. With a cap of 4, 39 s uses three segments and leaves 4 - 3 = 1. The served rows
		// ignore their cap of 3: 45 s uses four segments, counted down from 5, and leaves 1.
		const MoodCase cases[] = {
		    {5, false, 0.0f, 5, State::WaitingForServe},   {5, false, 9.99f, 5, State::WaitingForServe},
		    {5, false, 10.0f, 4, State::WaitingForServe},  {5, false, 25.0f, 3, State::WaitingForServe},
		    {5, false, 50.0f, 0, State::Leaving},          {4, false, 0.0f, 4, State::WaitingForServe},
		    {4, false, 39.0f, 1, State::WaitingForServe},  {4, false, 40.0f, 0, State::Leaving},
		    {3, true, 0.0f, 5, State::WaitingForCheckout}, {3, true, 45.0f, 1, State::WaitingForCheckout},
		};
		for (const MoodCase& entry : cases)
		{
			this->guest->maxMood = entry.maxMood;
			this->guest->timeWaited = entry.timeWaited;
			this->guest->currentOrderNames = entry.served ? darray<dstr>() : darray<dstr>{"bread"};
			EXPECT_EQ(this->guest->getMood(), entry.mood) << entry.maxMood << " " << entry.timeWaited;
			EXPECT_EQ(this->guest->getCurrentState(), entry.state) << entry.maxMood << " " << entry.timeWaited;
		}
	}

	TEST_F(CustomerTest, FullWaitTimeDropsASegmentPerMoodBelowTheTopWhileTheOrderIsOpen)
	{
		// Each mood missing below 5 takes 10 s away, so a cap of 4 leaves 40 s and a cap of 0
		// leaves no patience at all. A cap of 7 is held at the five defined segments and gives 50
		// s, not 70 s.
		const std::pair<int, float> cases[] = {{5, 50.0f}, {4, 40.0f}, {1, 10.0f}, {0, 0.0f}, {7, 50.0f}};
		for (const auto& [maxMood, full] : cases)
		{
			this->guest->maxMood = maxMood;
			EXPECT_FLOAT_EQ(this->guest->getFullWaitTime(), full) << maxMood;
		}
		this->guest->maxMood = 2;
		// Once nothing is open the cap of 2 stops counting, and the full 50 s apply instead of 20
		// s.
		this->guest->currentOrderNames.clear();
		EXPECT_FLOAT_EQ(this->guest->getFullWaitTime(), 50.0f);
	}

	TEST_F(CustomerTest, ACustomerThatIsNotWaitingReportsTheDefaultMood)
	{
		this->guest->waiting = false;
		Customer::defaultMood = 5;
		EXPECT_EQ(this->guest->getMood(), 5);
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingNeutral);

		// A path to walk turns the idle guest from neutral waiting into processing.
		this->guest->movePath({ludra::Position2(300, 0)}, ludra::Direction::None);
		EXPECT_EQ(this->guest->getCurrentState(), State::Processing);
	}

	TEST_F(CustomerTest, ThinkingRunsAtTheWaitingSpeedAndStopsAtTheThinkTime)
	{
		this->guest->customerData->thinkTime = 2.0f;
		this->state->customerWaitingSpeed = 0.5f;
		// A negative speed makes the next update compute it afresh, which is how the 0.5 from the
		// game state arrives.
		this->guest->waitingSpeed = -1.0f;

		// 39 updates of 0.1 s at half speed add up to 1.95 s of thinking, just short of the 2 s
		// think time.
		for (int i = 0; i < 39; ++i)
		{
			this->guest->update(0.1f);
		}
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingThinking);
		EXPECT_EQ(this->guest->getMood(), Customer::defaultMood);
		EXPECT_FLOAT_EQ(this->guest->waitingSpeed, 0.5f);
		// This step adds 0.1 s and would reach 2.05 s. The thought time is held at exactly 2 s and
		// the excess is not carried into the waited time, which starts with the next update.
		this->guest->update(0.2f);
		EXPECT_EQ(this->guest->timeThought, 2.0f);
		EXPECT_FLOAT_EQ(this->guest->timeWaited, 0.0f);
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForServe);
		this->guest->update(1.0f);
		EXPECT_FLOAT_EQ(this->guest->timeWaited, 0.5f);
	}

	TEST_F(CustomerTest, WithoutThinkTimeAWaitingCustomerWaitsForServiceAtOnce)
	{
		EXPECT_EQ(this->guest->customerData->thinkTime, 0.0f);
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForServe);
	}

	TEST_F(CustomerTest, APermanentCustomerNeverLeaves)
	{
		Customer* regular = this->addCustomer("fixture", "line_guest", true);
		this->seatWaiting(regular, {"bread"});
		// Both reasons to leave are given at once, used-up patience and a finished checkout, and
		// the permanent flag has to win over each.
		regular->timeWaited = 1000.0f;
		regular->checkedOut = true;

		EXPECT_EQ(regular->getCurrentState(), State::WaitingNeutral);
		regular->update(1.0f);
		EXPECT_EQ(regular->getCurrentState(), State::WaitingNeutral);
		EXPECT_EQ(this->map->getMapObject("fixture"), regular);
	}

	TEST_F(CustomerTest, CheckedOutMakesACustomerLeaveEvenWhileConsuming)
	{
		// A consume time above zero is enough for the consuming state; checkedOut is then tested
		// against it to fix which of the two has priority.
		this->guest->timeConsumed = 3.0f;
		EXPECT_EQ(this->guest->getCurrentState(), State::Consuming);
		this->guest->checkedOut = true;
		EXPECT_EQ(this->guest->getCurrentState(), State::Leaving);
	}

	TEST_F(CustomerTest, RunningOutOfPatienceWhileWaitingMakesTheCustomerGiveUp)
	{
		this->guest->waitingSpeed = 1.0f;
		// Half a second short of the full 50 s, so a single update at speed 1 crosses the limit
		// and reaches 50.5 s.
		this->guest->timeWaited = 49.5f;
		this->guest->update(1.0f);

		EXPECT_EQ(this->guest->getMood(), 0);
		EXPECT_EQ(this->guest->getCurrentState(), State::Leaving);
		// Giving up goes through completeInteraction(), which update() calls by itself. The guest
		// has no queue in this test, hence the warning, yet a script still ends up in its
		// interpreter.
		EXPECT_THAT(this->keldaLines(),
		            ElementsAre("WARNING: Called Customer::completeInteraction() on 'guest', but no CustomerQueue is assigned!"));
		EXPECT_TRUE(this->guest->interpreter->hasScripts());
	}

	TEST_F(CustomerTest, IncreaseAndDecreaseMoodMoveTheCapFirstThenTheWaitedTime)
	{
		this->guest->maxMood = 3;
		this->guest->timeWaited = 12.0f;
		// Below the top cap only the cap rises, from 3 to 4; the waited time stays untouched.
		this->guest->increaseMood();
		EXPECT_EQ(this->guest->maxMood, 4);
		EXPECT_EQ(this->guest->timeWaited, 12.0f);

		// At the cap with mood 3 (25 s used two segments), the second segment is given back.
		this->guest->maxMood = 5;
		this->guest->timeWaited = 25.0f;
		ASSERT_EQ(this->guest->getMood(), 3);
		this->guest->increaseMood();
		EXPECT_EQ(this->guest->timeWaited, 15.0f);
		EXPECT_EQ(this->guest->getMood(), 4);

		// Less than one segment has been used, so giving back 10 s would end at -7 s; the time
		// stops at zero.
		this->guest->timeWaited = 3.0f;
		this->guest->increaseMood();
		EXPECT_EQ(this->guest->timeWaited, 0.0f);

		// Lowering works on the cap first as well, which shortens the patience from 50 s to 40 s.
		this->guest->decreaseMood();
		EXPECT_EQ(this->guest->maxMood, 4);
		EXPECT_EQ(this->guest->getFullWaitTime(), 40.0f);

		// At a cap of 0 the order is past patience: nothing more to take.
		for (int i = 0; i < 4; ++i)
		{
			this->guest->decreaseMood();
		}
		EXPECT_EQ(this->guest->maxMood, 0);
		EXPECT_EQ(this->guest->getFullWaitTime(), 0.0f);
		EXPECT_EQ(this->guest->getCurrentState(), State::Leaving);
	}

	TEST_F(CustomerTest, DecreaseMoodAtAZeroCapAddsTheSegmentOfTheCurrentMood)
	{
		// An empty order makes the mood ignore the cap, so it is still 5 although the cap is 0.
		// With no cap left to lower, the loss has to come from time: 5 s plus one segment of 10 s
		// is 15 s, which gives mood 4.
		this->guest->currentOrderNames.clear();
		this->guest->maxMood = 0;
		this->guest->timeWaited = 5.0f;
		ASSERT_EQ(this->guest->getMood(), 5);
		this->guest->decreaseMood();
		EXPECT_EQ(this->guest->timeWaited, 15.0f);
		EXPECT_EQ(this->guest->getMood(), 4);
	}

	TEST_F(CustomerTest, PoseFollowsTheLargestMoodKeyNotAboveTheMood)
	{
		// Moods 5 and 4 show "beam"; at 20 s the mood falls to 3 and "slump" takes over for the
		// rest of the range.
		const std::pair<float, const char*> cases[] = {{0.0f, "beam"},   {10.0f, "beam"},  {20.0f, "slump"},
		                                               {30.0f, "slump"}, {40.0f, "slump"}, {49.0f, "slump"}};
		for (const auto& [waited, pose] : cases)
		{
			this->guest->timeWaited = waited;
			EXPECT_EQ(this->guest->getCurrentPose(), pose) << waited << " mood " << this->guest->getMood();
		}
		// Time past the last segment keeps the mood at 0 instead of going negative, and the lowest
		// pose stays.
		this->guest->timeWaited = 60.0f;
		EXPECT_EQ(this->guest->getMood(), 0);
		EXPECT_EQ(this->guest->getCurrentPose(), "slump");
	}

	TEST_F(CustomerTest, AStateDisplayPoseWinsOverTheMoodPose)
	{
		this->guest->currentOrderNames.clear();
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingForCheckout);
		EXPECT_EQ(this->guest->getCurrentPose(), "pay");
		// Consuming outranks waiting for checkout, so "eat" replaces "pay" although the order is
		// still empty.
		this->guest->timeConsumed = 2.0f;
		EXPECT_EQ(this->guest->getCurrentPose(), "eat");
		this->guest->timeConsumed = 0.0f;

		// Not waiting and not permanent: no display at all.
		this->guest->waiting = false;
		EXPECT_EQ(this->guest->getCurrentStateDisplay(), nullptr);
		EXPECT_EQ(this->guest->getCurrentPose(), "beam");
	}

	TEST_F(CustomerTest, WaitingForServiceChoosesTheOrderDisplay)
	{
		// The display is picked by _updateAnimations(), so it has to run before the chosen display
		// is read.
		this->guest->_updateAnimations();
		EXPECT_EQ(this->guest->getCurrentStateDisplay(), this->guest->customerData->orderStateDisplays[0]);
	}

	TEST_F(CustomerTest, DisplaysStartTheirAnimationsAndLeaveTheIdleAnimationPlaying)
	{
		// Static, so the lambda can return their addresses without a capture and the pointers stay
		// valid after the test body ends.
		static tarvos::data::FrameAnimation breathe;
		static tarvos::data::FrameAnimation wave;
		breathe.name = "breathe";
		breathe.frames = 4;
		wave.name = "wave";
		wave.frames = 3;
		this->kitchenMap->frameAnimations = [](const dstr& name) -> tarvos::data::FrameAnimation* {
			return name == "breathe" ? &breathe : name == "wave" ? &wave : nullptr;
		};
		this->guest->customerData->idleFrameAnimationName = "breathe";

		// Waiting for service: the order display's animation.
		this->guest->_updateAnimations();
		EXPECT_TRUE(this->guest->isFrameAnimationRunning("wave"));

		// Waiting to pay, a display without animation: back to the idle one, which then keeps playing.
		this->guest->currentOrderNames.clear();
		this->guest->_updateAnimations();
		ASSERT_TRUE(this->guest->isFrameAnimationRunning("breathe"));
		// The pointer is kept to tell a running animation from a restarted one: a restart during
		// the updates would put another object in its place.
		const tarvos::game::FrameAnimation* idle = this->guest->frameAnimation;
		for (int i = 0; i < 3; ++i)
		{
			this->guest->update(0.1f);
		}
		EXPECT_EQ(this->guest->frameAnimation, idle);
	}

	TEST_F(CustomerTest, FourWaitTimesAreAnErrorAndMoodZero)
	{
		Customer* shorter = this->addCustomer("short", "short_guest");
		this->seatWaiting(shorter, {"bread"});

		// Too few wait times give mood 0 and an error rather than a read past the end of the list.
		EXPECT_EQ(shorter->getMood(), 0);
		EXPECT_THAT(this->keldaLines(),
		            ElementsAre("ERROR: Customer data 'short_guest' has 4 wait-times defined, but the number of moods is 5!"));
	}

	TEST_F(CustomerTest, AFollowerMirrorsItsLeadersThinking)
	{
		this->guest->customerData->thinkTime = 2.0f;
		Customer* follower = this->addCustomer("follower", "line_guest");
		follower->followerBehavior = true;
		follower->waiting = true;
		// The link is set in both directions, leader here and followers below, as a group needs
		// both.
		follower->leader = this->guest;
		this->guest->leaderBehavior = true;
		this->guest->followers.add(follower);

		// The follower has no thought time of its own to thank for this state; it comes from the
		// leader, who has not reached the 2 s yet.
		EXPECT_EQ(follower->getCurrentState(), State::WaitingThinking);
		this->guest->timeThought = 2.0f;
		this->guest->timeWaited = 12.0f;
		// The update copies the leader's 12 s as they are, without adding the follower's own 0.1
		// s. With thinking over, the follower waits neutrally, since it has no order to be served.
		follower->update(0.1f);
		EXPECT_EQ(follower->getCurrentState(), State::WaitingNeutral);
		EXPECT_EQ(follower->timeWaited, 12.0f);
		EXPECT_EQ(follower->getMood(), this->guest->getMood());
		follower->waiting = false;
		EXPECT_EQ(follower->getCurrentState(), State::Leaving);
	}

	TEST_F(CustomerTest, WaitingSpeedMultipliesTheUpgradablesCurrentLevelBoosts)
	{
		this->state->customerWaitingSpeed = 2.0f;
		data::Upgradable* oven = this->data.findUpgradable("oven");
		ASSERT_NE(oven, nullptr);
		ASSERT_GE(oven->levels.size(), 2);
		oven->levels[0]->boostCustomerWaitingSpeed = 0.5f;
		oven->levels[1]->boostCustomerWaitingSpeed = 0.25f;
		auto* upgradable = new game::Upgradable();
		upgradable->upgradableData = oven;
		upgradable->id = "oven_1";
		this->map->addMapObject(upgradable);

		// Level 0 gives 2 * 0.5 = 1 and level 1 gives 2 * 0.25 = 0.5, so each call starts again
		// from the game state's value. Levels -1 and 99 match no entry and leave the 2 unchanged.
		const std::pair<int, float> cases[] = {{0, 1.0f}, {1, 0.5f}, {-1, 2.0f}, {99, 2.0f}};
		for (const auto& [level, speed] : cases)
		{
			upgradable->level = level;
			this->guest->_updateWaitingSpeed();
			EXPECT_FLOAT_EQ(this->guest->waitingSpeed, speed) << level;
		}
	}

	TEST_F(CustomerTest, SavedMembersComeBackAfterACloneAndTheDefinitionIsFoundAgain)
	{
		this->guest->timeWaited = 12.5f;
		this->guest->checkoutScore = 7;
		this->guest->moodScores = {{3, 33}};
		this->guest->previousQueueNames = {"door"};
		// clone() hands back a raw pointer that the caller owns, so it goes into a unique_ptr
		// before anything can fail.
		std::unique_ptr<strova::Serializable> copy(this->guest->clone());
		auto* loaded = dynamic_cast<Customer*>(copy.get());
		ASSERT_NE(loaded, nullptr);
		// The definition pointer is looked up again from the saved name; the members changed above
		// must survive this and not be overwritten with the definition's values.
		loaded->_resolveDataObject();

		EXPECT_EQ(loaded->customerData, this->guest->customerData);
		EXPECT_FALSE(loaded->permanent);
		EXPECT_TRUE(loaded->waiting);
		EXPECT_EQ(loaded->timeWaited, 12.5f);
		EXPECT_EQ(loaded->checkoutScore, 7);
		EXPECT_EQ(loaded->moodScores, (dmap<int, int>{{3, 33}}));
		EXPECT_THAT(loaded->orderNames, ElementsAre("bread"));
		EXPECT_THAT(loaded->previousQueueNames, ElementsAre("door"));
		// The speed starts again at -1, so the copy computes it from the game state it meets.
		EXPECT_EQ(loaded->waitingSpeed, -1.0f);
	}
} // namespace kelda::test

namespace kelda::test
{
	TEST_F(CustomerTest, ACircleOfLeadersFromASaveEndsInsteadOfRecursing)
	{
		Customer* other = this->addCustomer("other", "line_guest");
		// Leader and follower links both form a loop, so following either one without a stop would
		// never return.
		this->guest->leader = other;
		other->leader = this->guest;
		this->guest->followers = {other};
		other->followers = {this->guest};
		this->guest->followerBehavior = true;

		// Each answers for itself, as a customer without a group would.
		EXPECT_EQ(this->guest->getMood(), 5);
		EXPECT_EQ(this->guest->getCurrentState(), State::WaitingNeutral);
		EXPECT_FALSE(this->guest->isOrderServed());
		this->guest->update(0.5f);
		this->guest->completeInteraction(nullptr);
		other->completeInteraction(nullptr);

		Customer* self = this->addCustomer("self", "line_guest");
		// The shortest loop is a customer who leads itself. It still gets exactly one script,
		// although it is reached both as the customer and as its own follower.
		self->leader = self;
		self->followers = {self};
		this->seatWaiting(self, {"bread"});
		EXPECT_EQ(self->getCurrentState(), State::WaitingForServe);
		self->completeInteraction(nullptr);
		EXPECT_EQ(self->interpreter->scripts.size(), 1);
	}
} // namespace kelda::test
