/*
 * Checks the running animations: how binding draws their random values, how advance spends time on
 * the first delay, loops and pauses, and which frame results. A definition holds the ranges and
 * counts, while the running object holds the clock, the drawn values and the loop number. bind
 * connects the two and draws; rebind reconnects a loaded object without drawing. The random
 * generator is shared by the whole program, so tests that depend on its numbers seed it right
 * before the call they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dorvik/Random.h"
#include "dorvik/Stream.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "support/LargestDrawSeed.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/ParticleAnimation.h"

// The running animations: Animation, FrameAnimation and ParticleAnimation.
namespace tarvos::test
{
	namespace
	{
		// One divided by 2 to the power of 30. A draw joins two 15-bit results into a 30-bit
		// number, and this factor scales it to the range from 0 to 1; 536870912, for example,
		// becomes 0.5.
		constexpr float twoToMinus30 = 1.0f / 1073741824.0f;

		// What a seeded generator gives next, without disturbing a test's own sequence afterwards.
		std::vector<int> nextResults(uint32_t seed, int count)
		{
			// Reseeds the shared generator and leaves it advanced by count numbers. A caller that
			// wants the sequence from its beginning has to seed again afterwards.
			dorvik::srand(seed);
			std::vector<int> results;
			for (int i = 0; i < count; ++i)
			{
				results.push_back(dorvik::rand());
			}
			return results;
		}

		// One call of advance, with its argument first and then the state expected after it. Steps
		// of a case build on each other.
		struct Step
		{
			float advance;
			float time;
			int currentLoop;
			float delay;
			float timeBudget;
		};
	} // namespace

	TEST(RunningAnimationTest, NewAnimationsAndTheirNames)
	{
		game::FrameAnimation frames;
		EXPECT_EQ(frames.time, 0.0f);
		EXPECT_EQ(frames.speed, 1.0f);
		EXPECT_EQ(frames.delay, 0.0f);
		EXPECT_EQ(frames.loopDelay, 0.0f);
		EXPECT_EQ(frames.currentLoop, 0);
		EXPECT_EQ(frames.animationData, nullptr);
		// Without a definition the getters answer with frame 0 and empty names and do not touch
		// the null pointer.
		EXPECT_EQ(frames.getFrame(), 0);
		EXPECT_EQ(frames.getImageBaseName(), "");
		game::ParticleAnimation particles;
		EXPECT_FALSE(particles.viewCreated);
		EXPECT_EQ(particles.getParticleFilename(), "");

		const std::vector<std::pair<std::shared_ptr<game::Base>, dstr>> classes = {
		    {std::make_shared<game::Base>(), "tarvos::game::Base"},
		    {std::make_shared<game::Animation>(), "tarvos::game::Animation"},
		    {std::make_shared<game::FrameAnimation>(), "tarvos::game::FrameAnimation"},
		    {std::make_shared<game::ParticleAnimation>(), "tarvos::game::ParticleAnimation"},
		};
		for (const auto& [object, name] : classes)
		{
			EXPECT_EQ(object->getClassName(), name);
			EXPECT_EQ(object->getTypeName(), name);
			darray<dstr> members;
			for (strova::Variable* member : object->getVariables())
			{
				members.add(member->name);
				delete member;
			}
			// The running classes save their clock values and the definition's name, but no
			// pointer to the definition. That is why a loaded animation has to be rebound before
			// it can go on.
			const darray<dstr> expected = (name == "tarvos::game::Base")
			                                  ? darray<dstr>{"dataName"}
			                                  : darray<dstr>{"dataName", "time", "speed", "delay", "loopDelay", "currentLoop"};
			EXPECT_EQ(members, expected);
		}
	}

	TEST(RunningAnimationTest, PlainBaseKeepsTheWholeBudget)
	{
		// A plain Base has no delay to spend the time on, so the whole step stays in timeBudget.
		game::Base base;
		base.advance(0.5f);
		EXPECT_EQ(base.timeBudget, 0.5f);
	}

	TEST(RunningAnimationTest, AdvanceSequences)
	{
		struct Case
		{
			const char* name;
			std::function<void(data::FrameAnimation&)> define;
			// Runs after bind because binding sets loopDelay and would overwrite a value given
			// earlier; define, in contrast, has to run before bind, which reads the definition.
			std::function<void(game::FrameAnimation&)> afterBinding;
			std::vector<Step> steps;
		};
		// Generic, so that it fits both the definition and the animation callback.
		const auto none = [](auto&) {};
		// A period is the duration plus the current loop pause. With a pause of 0.5 it is 1.5: the
		// clock goes from 1.2 to 1.7, wraps and keeps 0.2. With a first delay of 0.5, a step of
		// 0.3 leaves 0.2 of it and no budget; the next 0.3 uses up that 0.2 and moves the clock by
		// 0.1, yet the budget is the full 0.3. Speed scales the clock but not the budget. In the
		// negative case the first period is 1.5, the next 1 - 1.5 = -0.5, and wrapping stops.
		const std::vector<Case> cases = {
		    {"four quarters complete one loop",
		     none,
		     none,
		     {{0.25f, 0.25f, 0, 0, 0.25f}, {0.25f, 0.5f, 0, 0, 0.25f}, {0.25f, 0.75f, 0, 0, 0.25f}, {0.25f, 0.0f, 1, 0, 0.25f}}},
		    {"speed 2 doubles the step", none, [](game::FrameAnimation& a) { a.speed = 2.0f; }, {{0.3f, 0.6f, 0, 0, 0.3f}}},
		    {"the first delay is spent first",
		     [](data::FrameAnimation& d) { d.minDelay = d.maxDelay = 0.5f; },
		     none,
		     {{0.3f, 0.0f, 0, 0.2f, 0.0f}, {0.3f, 0.1f, 0, 0.0f, 0.3f}}},
		    {"one large step completes several loops", none, none, {{2.5f, 0.5f, 2, 0, 2.5f}}},
		    {"loop pauses belong to the loop",
		     [](data::FrameAnimation& d) { d.minLoopDelay = d.maxLoopDelay = 0.5f; },
		     none,
		     {{1.2f, 1.2f, 0, 0, 1.2f}, {0.5f, 0.2f, 1, 0, 0.5f}}},
		    {"a zero period never wraps",
		     [](data::FrameAnimation& d) { d.duration = 0.0f; },
		     none,
		     {{1.0f, 1.0f, 0, 0, 1.0f}, {2.0f, 3.0f, 0, 0, 2.0f}}},
		    {"a newly drawn negative pause ends the wrapping",
		     [](data::FrameAnimation& d) { d.minLoopDelay = d.maxLoopDelay = -1.5f; },
		     [](game::FrameAnimation& a) { a.loopDelay = 0.5f; },
		     {{2.0f, 0.5f, 1, 0, 2.0f}, {1.0f, 1.5f, 1, 0, 1.0f}}},
		    {"an infinite step ends", none, none, {{INFINITY, INFINITY, 0, 0, INFINITY}}},
		};
		for (const Case& c : cases)
		{
			data::FrameAnimation definition;
			c.define(definition);
			game::FrameAnimation animation;
			animation.bind(&definition);
			c.afterBinding(animation);
			for (const Step& step : c.steps)
			{
				animation.advance(step.advance);
				// The difference of two infinities is not a number, so a tolerance cannot compare
				// them; plain equality can.
				if (std::isinf(step.time))
				{
					EXPECT_EQ(animation.time, step.time) << c.name;
				}
				else
				{
					EXPECT_NEAR(animation.time, step.time, 1e-5f) << c.name << " after " << step.advance;
				}
				EXPECT_EQ(animation.currentLoop, step.currentLoop) << c.name << " after " << step.advance;
				EXPECT_NEAR(animation.delay, step.delay, 1e-5f) << c.name << " after " << step.advance;
				EXPECT_EQ(animation.timeBudget, step.timeBudget) << c.name << " after " << step.advance;
			}
		}
	}

	TEST(RunningAnimationTest, BindingNamesTheDefinitionAndAdvancesByZero)
	{
		data::FrameAnimation definition;
		definition.name = "walk";
		definition.imageBaseName = "cook_walk";
		game::FrameAnimation animation;
		// A leftover budget that bind has to replace: it ends with an advance by zero, which sets
		// the budget to 0.
		animation.timeBudget = 3.0f;
		animation.bind(&definition);
		EXPECT_EQ(animation.dataName, "walk");
		// The same definition is reachable through three pointers, the general one and two typed
		// ones. bind has to set them together, since code for each class reads its own.
		EXPECT_EQ(animation.data, &definition);
		EXPECT_EQ(animation.animationData, &definition);
		EXPECT_EQ(animation.frameAnimationData, &definition);
		EXPECT_EQ(animation.timeBudget, 0.0f);
		EXPECT_EQ(animation.getImageBaseName(), "cook_walk");

		data::ParticleAnimation smoke;
		smoke.name = "smoke";
		smoke.particleFilename = "smoke.xml";
		game::ParticleAnimation particles;
		particles.bind(&smoke);
		EXPECT_EQ(particles.dataName, "smoke");
		EXPECT_EQ(particles.particleAnimationData, &smoke);
		EXPECT_EQ(particles.getParticleFilename(), "smoke.xml");
	}

	TEST(RunningAnimationTest, FrameToShow)
	{
		struct Case
		{
			const char* name;
			int frames;
			float duration;
			bool reset;
			int loops;
			float time;
			float delay;
			int currentLoop;
			int frame;
		};
		// Inside a loop the frame is time / duration * frames, cut to a whole number: 0.6 * 4 =
		// 2.4 gives frame 2. During the first delay or a loop pause the last frame, 3, is held, or
		// frame 0 if the definition resets. Once currentLoop reaches the loop count, here 2, frame
		// 0 is shown. No frames, no duration and a negative clock give 0 as well.
		const Case cases[] = {
		    {"at the start", 4, 1.0f, false, -1, 0.0f, 0, 0, 0},
		    {"inside the loop", 4, 1.0f, false, -1, 0.6f, 0, 0, 2},
		    {"just before the end", 4, 1.0f, false, -1, 0.999f, 0, 0, 3},
		    {"in the loop pause", 4, 1.0f, false, -1, 1.2f, 0, 0, 3},
		    {"in the loop pause, reset", 4, 1.0f, true, -1, 1.2f, 0, 0, 0},
		    {"while the first delay runs", 4, 1.0f, false, -1, 0.6f, 0.1f, 0, 3},
		    {"while the first delay runs, reset", 4, 1.0f, true, -1, 0.6f, 0.1f, 0, 0},
		    {"after the last loop", 4, 1.0f, false, 2, 0.6f, 0, 2, 0},
		    {"before the last loop ends", 4, 1.0f, false, 2, 0.6f, 0, 1, 2},
		    {"no frames", 0, 1.0f, false, -1, 0.6f, 0, 0, 0},
		    {"no duration", 4, 0.0f, false, -1, 0.6f, 0, 0, 0},
		    {"a clock run backwards", 4, 1.0f, false, -1, -0.6f, 0, 0, 0},
		};
		for (const Case& c : cases)
		{
			data::FrameAnimation definition;
			definition.frames = c.frames;
			definition.duration = c.duration;
			definition.resetFramesOnLoop = c.reset;
			definition.loops = c.loops;
			game::FrameAnimation animation;
			animation.bind(&definition);
			// Set after bind, which writes the clock and the delay itself.
			animation.time = c.time;
			animation.delay = c.delay;
			animation.currentLoop = c.currentLoop;
			EXPECT_EQ(animation.getFrame(), c.frame) << c.name;
		}
	}

	TEST(RunningAnimationTest, DrawsComeInTheirOrderFromTheSeededGenerator)
	{
		// Each range has a width above zero, so binding really makes four draws: speed, start
		// time, first delay and loop pause, in this order. Another order would give other
		// animations for the same seed.
		data::FrameAnimation definition;
		definition.speedVariance = 0.2f;
		definition.startVariance = 0.5f;
		definition.duration = 2.0f;
		definition.minDelay = 0.1f;
		definition.maxDelay = 0.3f;
		definition.minLoopDelay = 1.0f;
		definition.maxLoopDelay = 2.0f;
		for (uint32_t seed : {1u, 42u, 1234567u, 0xDEADBEEFu})
		{
			std::vector<int> results = nextResults(seed, 8);
			// Draw number n uses results 2n and 2n + 1, the first as the upper 15 bits. Draw 1,
			// for example, joins results 2 and 3, so four draws need the eight results fetched
			// above.
			auto r = [&](int draw) { return (float)((results[2 * draw] << 15) | results[2 * draw + 1]); };
			dorvik::srand(seed);
			game::FrameAnimation animation;
			animation.bind(&definition);
			// The variance reaches to both sides of 1, so with 0.2 the range is 0.4 wide and
			// starts at 0.8. The start time is instead a share of the duration, from 0 up to half
			// of 2 seconds.
			EXPECT_NEAR(animation.speed, 1.0f + (-0.2f + r(0) * 0.4f * twoToMinus30), 1e-6f);
			EXPECT_NEAR(animation.time, 2.0f * (r(1) * 0.5f * twoToMinus30), 1e-6f);
			EXPECT_NEAR(animation.delay, 0.1f + r(2) * 0.2f * twoToMinus30, 1e-6f);
			EXPECT_NEAR(animation.loopDelay, 1.0f + r(3) * 1.0f * twoToMinus30, 1e-6f);
			// Nothing else was drawn.
			std::vector<int> after = nextResults(seed, 9);
			// Seeded again and bound again, so the four draws consume results 0 to 7 and the next
			// number has to be the ninth, at index 8.
			dorvik::srand(seed);
			animation.bind(&definition);
			EXPECT_EQ(dorvik::rand(), after[8]);
		}
	}

	TEST(RunningAnimationTest, EveryDrawLiesInItsHalfOpenRange)
	{
		data::FrameAnimation definition;
		definition.speedVariance = 0.2f;
		definition.minDelay = 0.1f;
		definition.maxDelay = 0.3f;
		// A pause may be drawn from a range that starts below zero; the bounds are used as they
		// are.
		definition.minLoopDelay = -0.25f;
		definition.maxLoopDelay = 0.75f;
		for (uint32_t seed = 0; seed < 500; ++seed)
		{
			dorvik::srand(seed * 7919u);
			game::FrameAnimation animation;
			animation.bind(&definition);
			EXPECT_GE(animation.speed, 0.8f);
			EXPECT_LT(animation.speed, 1.2f);
			EXPECT_GE(animation.delay, 0.1f);
			EXPECT_LT(animation.delay, 0.3f);
			EXPECT_GE(animation.loopDelay, -0.25f);
			EXPECT_LT(animation.loopDelay, 0.75f);
		}
		// The largest 30-bit number still gives a value below the upper bound.
		dorvik::srand(support::seedForLargestDraw());
		// The 30-bit number 1073741823 does not fit a float's 24 bits of precision and rounds up
		// to 1073741824, so plain scaling would give exactly 1. _randomIn has to keep the result
		// below the upper bound.
		EXPECT_LT(game::Animation::_randomIn(0.0f, 1.0f), 1.0f);
		dorvik::srand(support::seedForLargestDraw());
		// Confirms that the seed really leads to the largest draw; otherwise the check above would
		// prove nothing.
		EXPECT_EQ((dorvik::rand() << 15) | dorvik::rand(), (1 << 30) - 1);
	}

	TEST(RunningAnimationTest, EqualBoundsConsumeNoRandomNumber)
	{
		data::FrameAnimation definition;
		definition.minDelay = definition.maxDelay = 0.4f;
		definition.minLoopDelay = definition.maxLoopDelay = 0.7f;
		// The first number after the seed. It has to be still unused at the end, which shows that
		// neither binding nor the wraps took one.
		const int first = nextResults(99, 1)[0];
		dorvik::srand(99);
		game::FrameAnimation animation;
		animation.bind(&definition);
		// Of the 5.0, the delay takes 0.4, leaving 4.6. Each period is 1 + 0.7 = 1.7, so two loops
		// use 3.4 and the remaining 1.2 is too short for a third.
		animation.advance(5.0f);
		EXPECT_EQ(animation.delay, 0.0f);
		EXPECT_EQ(animation.loopDelay, 0.7f);
		EXPECT_EQ(animation.currentLoop, 2);
		EXPECT_EQ(dorvik::rand(), first);
	}

	TEST(RunningAnimationTest, EveryWrappedLoopDrawsItsOwnPause)
	{
		data::FrameAnimation definition;
		definition.minLoopDelay = 0.0f;
		definition.maxLoopDelay = 1.0f;
		// Enough for three draws of two results each: one pause drawn by bind and one by each of
		// the two wraps. The other ranges have no width and take no numbers, so the pauses begin
		// at draw 0.
		std::vector<int> results = nextResults(7, 6);
		auto draw = [&](int index) { return (float)((results[2 * index] << 15) | results[2 * index + 1]) * twoToMinus30; };
		dorvik::srand(7);
		game::FrameAnimation animation;
		animation.bind(&definition);
		EXPECT_NEAR(animation.loopDelay, draw(0), 1e-6f);
		const float firstPeriod = 1.0f + draw(0);
		const float secondPeriod = 1.0f + draw(1);
		// Passes both periods in one step, each with its own pause, and 0.01 more. Using the first
		// pause for both loops would leave a different clock unless the two draws happened to be
		// equal.
		animation.advance(firstPeriod + secondPeriod + 0.01f);
		EXPECT_EQ(animation.currentLoop, 2);
		EXPECT_NEAR(animation.loopDelay, draw(2), 1e-6f);
		// The tolerance is wider than above because the clock is what remains after subtracting
		// two periods, which adds their rounding errors.
		EXPECT_NEAR(animation.time, 0.01f, 1e-4f);
	}

	TEST(RunningAnimationTest, ALoadedAnimationContinuesWithoutNewDraws)
	{
		data::FrameAnimation definition;
		definition.name = "walk";
		// The speed and the loop pause have real ranges, so a repeated draw on loading would
		// change them and use up random numbers.
		definition.speedVariance = 0.5f;
		definition.minLoopDelay = 0.0f;
		definition.maxLoopDelay = 1.0f;
		dorvik::srand(5);
		game::FrameAnimation animation;
		animation.bind(&definition);
		animation.advance(0.3f);

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &animation));
		// Writing leaves the stream at its end, so it has to go back to the start before it can be
		// read.
		stream.seek(0, dorvik::StreamBase::SeekMode::Start);
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		// Takes ownership before the cast is checked, so the object is freed even if the ASSERT
		// below ends the test.
		std::unique_ptr<strova::Serializable> owner(read);
		auto* loaded = dynamic_cast<game::FrameAnimation*>(read);
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->frameAnimationData, nullptr);
		// Without its definition it stays as it is.
		loaded->advance(1.0f);
		EXPECT_EQ(loaded->time, animation.time);

		const int next = nextResults(77, 1)[0];
		dorvik::srand(77);
		// Unlike bind, this restores the definition pointer and leaves the drawn values alone. The
		// next number of the generator being still unused proves that nothing was drawn.
		loaded->rebind(&definition);
		EXPECT_EQ(dorvik::rand(), next);
		EXPECT_EQ(loaded->dataName, "walk");
		EXPECT_EQ(loaded->frameAnimationData, &definition);
		EXPECT_EQ(loaded->speed, animation.speed);
		EXPECT_EQ(loaded->time, animation.time);
		EXPECT_EQ(loaded->loopDelay, animation.loopDelay);
		EXPECT_EQ(loaded->delay, animation.delay);
		EXPECT_EQ(loaded->currentLoop, animation.currentLoop);
	}
	TEST(RunningAnimationTest, DefinitionsWithImpossibleNumbersStillEnd)
	{
		const float nan = std::nanf("");
		const float inf = INFINITY;
		struct Case
		{
			float duration;
			float minLoopDelay;
			float maxLoopDelay;
			float speedVariance;
			int frames;
		};
		// The loop that wraps the clock has to end whatever the numbers are. With a duration of
		// 1e-30, subtracting one period from 5.0 does not change the float at all, so repeated
		// subtraction alone would never finish. A speed variance of 3 allows speeds from -2 up to
		// 4 and so a clock that runs backwards. The frame count 2147483647 is not exact as a float
		// and rounds up past the largest int.
		const Case cases[] = {
		    {nan, 0, 0, 0, 4},         {inf, 0, 0, 0, 4},
		    {-inf, 0, 0, 0, 4},        {1, nan, nan, 0, 4},
		    {1, -inf, inf, 0, 4},      {1, 0, 0, inf, 4},
		    {1, 0, 0, 3.0f, 4},        {1e-30f, 0, 0, 0, 4},
		    {1, 0, 0, 0, 2147483647},  {1e30f, -1e30f, 1e30f, 0, -5},
		    {1, -5.0f, 1.0f, 0.5f, 3}, {1e-9f, 0, 0, 0, 1000000000},
		};
		for (const Case& c : cases)
		{
			data::FrameAnimation definition;
			definition.duration = c.duration;
			definition.minLoopDelay = c.minLoopDelay;
			definition.maxLoopDelay = c.maxLoopDelay;
			definition.speedVariance = c.speedVariance;
			definition.frames = c.frames;
			// A fixed seed keeps the drawn speeds and pauses the same in each run, so a failure
			// can be repeated.
			dorvik::srand(3);
			game::FrameAnimation animation;
			animation.bind(&definition);
			// The steps act on the same animation, so later ones start from a clock that earlier
			// ones may already have made huge or not a number.
			for (float step : {0.2f, 0.0f, 5.0f, 1e20f, inf})
			{
				animation.advance(step);
				const int frame = animation.getFrame();
				EXPECT_GE(frame, 0);
				// With no usable frames the limit is 1, which leaves frame 0 as the single valid
				// answer; this applies to the case with -5 frames.
				EXPECT_LT(frame, std::max(c.frames, 1));
			}
		}
	}
} // namespace tarvos::test
