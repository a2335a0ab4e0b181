/*
 * Follows which frame and particle animation a map object shows as it walks, stops, is given
 * animations by name or has its idle ones switched off or replaced. The object "cook" gets its
 * definition from a DefinitionWorld, and the tests compare the dataName of its current animations.
 * Time enters by two calls: advance() moves the object along its path and sets the speed of move
 * animations, while update() runs the animations and chooses the next one when one ends or no
 * longer fits. Several tests rely on a change showing only after the next update().
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Random.h"
#include "ludra/pather/Path.h"
#include "support/DefinitionWorld.h"
#include "support/LogCapture.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/ParticleAnimation.h"

// The idle and move animations of map objects, over definitions read from data files.
namespace tarvos::test
{
	namespace
	{
		using ludra::Direction;
		using ludra::Position2;

		class MapObjectAnimationsTest : public ::testing::Test
		{
		protected:
			DefinitionWorld world;
			std::unique_ptr<game::MapObject> cook = std::make_unique<game::MapObject>();

			void SetUp() override
			{
				// Setting the definition already starts its idle animations, so tests begin with
				// "idle" and "steam" without any update.
				this->cook->setDataObject(this->world.mapObject("cook"));
				this->cook->setMapPosition(Position2(0, 0));
			}

			// The name of the current animation, or "none" where the pointer is null.
			dstr frames() const { return this->cook->frameAnimation != nullptr ? this->cook->frameAnimation->dataName : dstr("none"); }
			dstr particles() const
			{
				return this->cook->particleAnimation != nullptr ? this->cook->particleAnimation->dataName : dstr("none");
			}
		};
	} // namespace

	TEST_F(MapObjectAnimationsTest, MoveAnimationsRunWhileAPathHasPositionsAndTheIdleOnesComeBack)
	{
		EXPECT_EQ(frames(), "idle");
		EXPECT_EQ(particles(), "steam");
		// The move animations start within move() itself, before any time has passed.
		cook->move(Direction::Right, 46, Direction::None);
		EXPECT_EQ(frames(), "walk");
		EXPECT_EQ(particles(), "dust");
		cook->advance(0.1f);
		cook->update(0.1f);
		EXPECT_EQ(frames(), "walk");
		cook->advance(0.15f);
		EXPECT_FALSE(cook->isMoving());
		// Still walking until the next update notices the path is gone.
		EXPECT_EQ(frames(), "walk");
		// No time needs to pass: an update of zero seconds is enough to notice the end of the
		// path.
		cook->update(0.0f);
		EXPECT_EQ(frames(), "idle");
		EXPECT_EQ(particles(), "steam");
	}

	TEST_F(MapObjectAnimationsTest, ClearingThePathBringsTheIdleAnimationBackAtOnce)
	{
		cook->move(Direction::Down, 10, Direction::Left);
		EXPECT_EQ(frames(), "walk");
		cook->clearPath();
		EXPECT_EQ(cook->path, nullptr);
		EXPECT_EQ(frames(), "idle");
		// The final facing belongs to a path that ends, not to one cleared.
		EXPECT_EQ(cook->direction, Direction::Down);
	}

	TEST_F(MapObjectAnimationsTest, SwitchedOffMoveAnimationsLeaveTheIdleOnesRunning)
	{
		cook->moveAnimationEnabled = false;
		cook->move(Direction::Right, 10, Direction::None);
		cook->update(0.01f);
		EXPECT_EQ(frames(), "idle");
		EXPECT_EQ(particles(), "steam");
	}

	TEST_F(MapObjectAnimationsTest, SwitchingTheIdleAnimationOffRemovesOnlyARunningIdleAnimation)
	{
		cook->idleAnimationEnabled = false;
		cook->update(0.01f);
		EXPECT_EQ(frames(), "none");
		EXPECT_EQ(particles(), "none");

		// Started by name, this is no idle animation, so the switched-off flag leaves it alone in
		// the next update.
		cook->startFrameAnimation("wave");
		cook->update(0.01f);
		EXPECT_EQ(frames(), "wave");
		// A move animation that ends starts no idle animation while they are off.
		cook->move(Direction::Right, 1, Direction::None);
		EXPECT_EQ(frames(), "walk");
		cook->clearPath();
		// The walk had replaced "wave", which does not come back; with idle animations off nothing
		// is left.
		EXPECT_EQ(frames(), "none");
	}

	TEST_F(MapObjectAnimationsTest, FiniteIdleAnimationStartsAgainWithANewClock)
	{
		// Changes the definition itself, so the animation created from it next draws a random
		// speed between 0.5 and 1.5.
		world.frameAnimation("idle_twice")->speedVariance = 0.5f;
		cook->setForceIdleFrameAnimationName("idle_twice");
		ASSERT_EQ(frames(), "idle_twice");
		game::FrameAnimation* first = cook->frameAnimation;
		// Overrides the speed drawn at the start so that the loop count below is exact.
		first->speed = 1.0f;
		cook->update(0.5f);
		EXPECT_EQ(cook->frameAnimation, first);
		EXPECT_EQ(first->currentLoop, 1);

		// The same seed is used twice: once to draw the expected speed here, once for the restart
		// inside update(). This holds as long as the speed is the first random number the restart
		// draws.
		dorvik::srand(9);
		const float expectedSpeed = 1.0f + game::Animation::_randomIn(-0.5f, 0.5f);
		dorvik::srand(9);
		cook->update(0.6f);
		ASSERT_EQ(frames(), "idle_twice");
		EXPECT_EQ(cook->frameAnimation->currentLoop, 0);
		// The new animation begins at zero; no rest of the 0.6 s step is carried over.
		EXPECT_EQ(cook->frameAnimation->time, 0.0f);
		EXPECT_EQ(cook->frameAnimation->speed, expectedSpeed);
	}

	TEST_F(MapObjectAnimationsTest, ScriptAnimationWithLoopsEndsAndGivesWayToTheIdleOne)
	{
		cook->startFrameAnimation("wave");
		EXPECT_TRUE(cook->isFrameAnimationRunning("wave"));
		EXPECT_TRUE(cook->isAnyActiveFrameAnimationRunning());
		cook->update(0.2f);
		EXPECT_EQ(frames(), "wave");
		// After 0.4 s in all the loops are used up, and the same update starts the idle animation.
		cook->update(0.2f);
		EXPECT_EQ(frames(), "idle");
		EXPECT_FALSE(cook->isAnyActiveFrameAnimationRunning());
		EXPECT_FALSE(cook->isAnyActiveParticleAnimationRunning());
	}

	TEST_F(MapObjectAnimationsTest, ForcedIdleNameRestartsOnlyTheAnimationItReplaces)
	{
		// Kept to tell a running animation from a restarted one of the same name.
		game::FrameAnimation* idle = cook->frameAnimation;
		cook->setForceIdleFrameAnimationName("");
		EXPECT_EQ(cook->frameAnimation, idle);
		cook->setForceIdleFrameAnimationName("idle_alt");
		EXPECT_EQ(frames(), "idle_alt");
		// The definition's idle name is what counts as idle.
		EXPECT_TRUE(cook->isAnyActiveFrameAnimationRunning());
		// A mark: a restart would set the time back to 0.
		cook->frameAnimation->time = 0.5f;
		cook->setForceIdleFrameAnimationName("idle_alt");
		EXPECT_EQ(cook->frameAnimation->time, 0.5f);

		cook->startFrameAnimation("wave");
		// Only the name is stored, because "wave" is not the idle animation being replaced. It
		// takes effect when "wave" is stopped.
		cook->setForceIdleFrameAnimationName("idle_twice");
		EXPECT_EQ(frames(), "wave");
		EXPECT_EQ(cook->getCurrentIdleFrameAnimationName(), "idle_twice");
		cook->stopFrameAnimation();
		EXPECT_EQ(frames(), "idle_twice");

		cook->setForceIdleParticleAnimationName("dust");
		EXPECT_EQ(particles(), "dust");
		cook->stopParticleAnimation();
		EXPECT_EQ(particles(), "dust");
		// An empty name lifts the force and returns to the idle name of the definition.
		cook->setForceIdleParticleAnimationName("");
		EXPECT_EQ(particles(), "steam");
	}

	TEST_F(MapObjectAnimationsTest, UnknownNameWarnsAndLeavesNone)
	{
		support::LogCapture log;
		// The running idle animation is gone as well, and nothing takes its place.
		cook->startFrameAnimation("moonwalk");
		EXPECT_EQ(cook->frameAnimation, nullptr);
		cook->startParticleAnimation("glitter");
		EXPECT_EQ(cook->particleAnimation, nullptr);
		EXPECT_EQ(log.lines("tarvos"),
		          (std::vector<dstr>{"WARNING: Animation 'moonwalk' does not exist!", "WARNING: Animation 'glitter' does not exist!"}));
		// An empty name does not match the absence of an animation.
		EXPECT_FALSE(cook->isFrameAnimationRunning(""));
		EXPECT_FALSE(cook->isAnyActiveFrameAnimationRunning());
	}

	TEST_F(MapObjectAnimationsTest, MoveAnimationsPlayAtTheWalkingSpeedFactor)
	{
		cook->moveSpeed = 0.5f;
		// The definition is shared with the cook, so the change applies at once: 0.5 times 1.5
		// gives 0.75.
		world.mapObject("cook")->moveSpeed = 1.5f;
		cook->move(Direction::Right, 100, Direction::None);
		cook->advance(0.01f);
		EXPECT_FLOAT_EQ(cook->frameAnimation->speed, 0.75f);
		EXPECT_FLOAT_EQ(cook->particleAnimation->speed, 0.75f);
		// A forced speed replaces the product of both factors instead of multiplying it.
		cook->forceMoveSpeed = 2.0f;
		cook->advance(0.01f);
		EXPECT_EQ(cook->frameAnimation->speed, 2.0f);

		// Other animations keep their own speed.
		cook->startFrameAnimation("wave");
		cook->frameAnimation->speed = 1.0f;
		cook->advance(0.01f);
		EXPECT_EQ(cook->frameAnimation->speed, 1.0f);
	}

	TEST_F(MapObjectAnimationsTest, ForcedMoveNamesTakeEffectAtTheNextUpdate)
	{
		cook->move(Direction::Right, 100, Direction::None);
		// A plain field, so nothing reacts to the assignment until update() compares the names.
		cook->forceMoveFrameAnimationName = "wave";
		EXPECT_EQ(frames(), "walk");
		cook->update(0.01f);
		EXPECT_EQ(frames(), "wave");
	}
} // namespace tarvos::test
