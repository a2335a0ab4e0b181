/*
 * Checks what Lua scripts can read and write on an animator, and that such writes reach the native
 * object. The fixture lets a script create the animator, so the Lua global and the C++ pointer
 * name one object in the crate's list. Scripts go through run(), whose empty text means success,
 * or through helpers that compare results and errors as text. Lifetime matters in the later tests:
 * updateAnimators() deletes a disabled animator while the script may still hold its reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ObservableLua.h"
#include "vantor/IObservableAnimator.h"

namespace
{
	using Function = vantor::IObservable::AnimationFunction;

	// An X animator that notes the UI events it receives.
	class NotedX : public vantor::animator::X
	{
	public:
		std::vector<std::string> events;

		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			// Noted before the base handles it, so the list keeps the order of arrival.
			events.push_back(std::string(type));
			vantor::animator::X::notifyEvent(type, args);
		}
	};

	// "animator": an X animator of the crate made by the script with offset 10, amplitude 5, speed 2,
	// Sine, from phase 0.5 for 2 periods after a delay of 0.25 s.
	class IObservableAnimatorApiTest : public support::ObservableLuaTest
	{
	protected:
		// Borrowed from the crate's list, and valid only until the crate deletes the animator.
		vantor::IObservableAnimator* animator = nullptr;

		void SetUp() override
		{
			ObservableLuaTest::SetUp();
			ASSERT_EQ(std::string(run("animator = crate:animateX(10, 5, 2, 1, 0.5, 2, 0.25)")), "");
			ASSERT_EQ(crate->animators.size(), 1);
			animator = crate->animators[0];
		}
	};
} // namespace

TEST_F(IObservableAnimatorApiTest, PropertiesReadTheAnimator)
{
	// These three are 0 on a new animator, so other values are set to show that each key reads its
	// own member.
	animator->setMultiplier(0.5f);
	animator->setAcceleration(-1.5f);
	animator->setDiscreteStep(3);
	// Some values differ from the arguments given to animateX(). Periods reads 2.5, the start
	// phase 0.5 plus the 2 periods to run. The timer reads 0.125, which at speed 4 is that same
	// half period: 0.125 * 4 = 0.5. Speed itself reads 4 although 2 was passed. An unknown key
	// raises an error and does not yield nil.
	expectCases({
	    {"animator", "<vantor.IObservableAnimator 'X'>"},
	    {"animator.enabled", "true"},
	    {"animator.awake", "true"},
	    {"animator.animation_function", "Sine"},
	    {"animator.timer", "0.125"},
	    {"animator.delay", "0.25"},
	    {"animator.periods", "2.5"},
	    {"animator.amplitude", "5"},
	    {"animator.speed", "4"},
	    {"animator.offset", "10"},
	    {"animator.multiplier", "0.5"},
	    {"animator.acceleration", "-1.5"},
	    {"animator.discrete_step", "3"},
	    {"animator.reset_on_expire", "false"},
	    // The inherit-value and target state has no key.
	    {"animator.inherit_value", "error: Cannot find property: vantor.IObservableAnimator.inherit_value"},
	    {"animator.target", "error: Cannot find property: vantor.IObservableAnimator.target"},
	    {"animator.use_target", "error: Cannot find property: vantor.IObservableAnimator.use_target"},
	    {"animator.name", "error: Cannot find property: vantor.IObservableAnimator.name"},
	    {"animator.x", "error: Cannot find property: vantor.IObservableAnimator.x"},
	});
}

TEST_F(IObservableAnimatorApiTest, PropertyWritesConvertAndRefuse)
{
	struct Case
	{
		const char* code;
		// The property read back after the write, or "error: " and the message.
		const char* expected;
	};
	// Numeric properties take a number or a numeric string; boolean ones take only a boolean, so 1
	// and 0 are refused there. A wrong type gives the same message as an unknown key, while an
	// unknown function name is added to it. Numbers out of range are clamped, not refused: delay
	// and discrete step stop at 0, speed at a tiny positive floor. Discrete step drops the
	// fraction, 2.7 giving 2, and periods and amplitude keep a negative value. The speed cases
	// test a range because the float floor is not exactly 0.000001 as a Lua double.
	const Case cases[] = {
	    {"animator.timer = 0.75 return animator.timer", "0.75"},
	    {"animator.timer = '1.5' return animator.timer", "1.5"},
	    {"animator.timer = true", "error: Cannot find property: vantor.IObservableAnimator.timer"},
	    {"animator.delay = 2 return animator.delay", "2"},
	    {"animator.delay = -1 return animator.delay", "0"},
	    {"animator.periods = -1 return animator.periods", "-1"},
	    {"animator.amplitude = -3 return animator.amplitude", "-3"},
	    {"animator.speed = 0.5 return animator.speed", "0.5"},
	    {"animator.speed = 0 return animator.speed == animator.speed and animator.speed > 0 and animator.speed < 0.0000011", "true"},
	    {"animator.speed = -4 return animator.speed < 0.0000011 and animator.speed > 0", "true"},
	    // Not a number: the floors take it too.
	    {"animator.speed = 0/0 return animator.speed > 0 and animator.speed < 0.0000011", "true"},
	    {"animator.delay = 0/0 return animator.delay", "0"},
	    {"animator.offset = 'x'", "error: Cannot find property: vantor.IObservableAnimator.offset"},
	    {"animator.offset = 7 return animator.offset", "7"},
	    {"animator.multiplier = 2 return animator.multiplier", "2"},
	    {"animator.acceleration = -0.5 return animator.acceleration", "-0.5"},
	    {"animator.discrete_step = 2.7 return animator.discrete_step", "2"},
	    {"animator.discrete_step = -3 return animator.discrete_step", "0"},
	    {"animator.discrete_step = -0.5 return animator.discrete_step", "0"},
	    {"animator.discrete_step = '4' return animator.discrete_step", "4"},
	    {"animator.discrete_step = {}", "error: Cannot find property: vantor.IObservableAnimator.discrete_step"},
	    {"animator.reset_on_expire = true return animator.reset_on_expire", "true"},
	    {"animator.reset_on_expire = 1", "error: Cannot find property: vantor.IObservableAnimator.reset_on_expire"},
	    {"animator.awake = false return animator.awake", "false"},
	    {"animator.awake = 0", "error: Cannot find property: vantor.IObservableAnimator.awake"},
	    {"animator.enabled = 'off'", "error: Cannot find property: vantor.IObservableAnimator.enabled"},
	    // Function names, case-sensitive; a number is its text, which names none.
	    {"animator.animation_function = 'Linear' return animator.animation_function", "Linear"},
	    {"animator.animation_function = 'Triangle' return animator.animation_function", "Triangle"},
	    {"animator.animation_function = 'Custom' return animator.animation_function", "Custom"},
	    {"animator.animation_function = 'sine'", "error: Cannot find property: vantor.IObservableAnimator.animation_function = sine"},
	    {"animator.animation_function = 'SINE'", "error: Cannot find property: vantor.IObservableAnimator.animation_function = SINE"},
	    {"animator.animation_function = 1", "error: Cannot find property: vantor.IObservableAnimator.animation_function = 1"},
	    {"animator.animation_function = ''", "error: Cannot find property: vantor.IObservableAnimator.animation_function = "},
	    {"animator.animation_function = true", "error: Cannot find property: vantor.IObservableAnimator.animation_function"},
	    {"animator.inherit_value = true", "error: Cannot find property: vantor.IObservableAnimator.inherit_value"},
	    {"animator.target = 3", "error: Cannot find property: vantor.IObservableAnimator.target"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// Every case starts from a new animator, so one write cannot affect the next. Only the
		// script's global is renewed: the fixture's C++ pointer is not, so this loop must stay
		// with the script's side.
		ASSERT_EQ(std::string(run("crate:animateStopX() animator = crate:animateX(10, 5, 2, 1, 0.5, 2, 0.25)")), "");
		// The do block turns an assignment followed by a return into one statement. The dstr is
		// needed because two plain C strings cannot be joined with +.
		support::expectLuaCases(bindra::L, {{"do " + dstr(c.code) + " end", c.expected}});
	}
}

TEST_F(IObservableAnimatorApiTest, WritesReachTheNativeAnimator)
{
	// Speed 0 and delay -2 are clamped on the way in, so the getters show 0.000001f and 0. Lua
	// holds 0.3 as a double, but narrowed to float it is the same value as 0.3f, which allows
	// plain equality.
	ASSERT_EQ(std::string(run("animator.speed = 0 animator.animation_function = 'Saw' animator.delay = -2 animator.timer = 0.3")), "");
	EXPECT_EQ(animator->getSpeed(), 0.000001f);
	EXPECT_EQ(animator->getAnimationFunction(), Function::Saw);
	EXPECT_EQ(animator->getDelay(), 0.0f);
	EXPECT_EQ(animator->getTimer(), 0.3f);
	// A refused name leaves the function as it was.
	run("animator.animation_function = 'saw'");
	EXPECT_EQ(animator->getAnimationFunction(), Function::Saw);
}

TEST_F(IObservableAnimatorApiTest, ResetOnExpireSetsOnlyItsFlag)
{
	// The timer stands at 0.125 from the start phase and not at 0, so a write that wrongly rewound
	// it would be seen.
	const float timer = animator->getTimer();
	ASSERT_EQ(std::string(run("animator.reset_on_expire = true")), "");
	EXPECT_TRUE(animator->isResetOnExpire());
	EXPECT_EQ(animator->getTimer(), timer);
	EXPECT_EQ(animator->getOffset(), 10.0f);
}

TEST_F(IObservableAnimatorApiTest, FlagChangesNotifyOnlyOnAChange)
{
	auto* noted = new NotedX();
	// The crate's list takes the new animator, so no delete follows. Disabling it does not remove
	// it at once; that is left to updateAnimators(), which is not called here, so its events can
	// still be read at the end.
	crate->animators.add(noted);
	setGlobal("noted", noted);
	// Both flags are true on a new animator, so these writes change nothing and must stay silent.
	ASSERT_EQ(std::string(run("noted.enabled = true noted.awake = true")), "");
	EXPECT_TRUE(noted->events.empty());
	// Four writes but two changes: the second false of each pair equals the current value. The
	// events follow the order of the writes, awake first.
	ASSERT_EQ(std::string(run("noted.awake = false noted.awake = false noted.enabled = false noted.enabled = false")), "");
	EXPECT_EQ(noted->events, (std::vector<std::string>{"AwakeChanged", "EnabledChanged"}));
}

TEST_F(IObservableAnimatorApiTest, ASleepingAnimatorPausesAndADisabledOneIsDeleted)
{
	// This step is as long as the 0.25 s delay, so in the next one the delay is no longer a reason
	// for the timer to stand still.
	crate->updateAnimators(0.25f);
	ASSERT_EQ(std::string(run("animator.awake = false")), "");
	const float timer = animator->getTimer();
	const float x = crate->x;
	crate->updateAnimators(0.1f);
	EXPECT_EQ(animator->getTimer(), timer);
	EXPECT_EQ(crate->x, x);
	EXPECT_EQ(crate->animators.size(), 1);

	// Disabling only marks the animator, and the list keeps its one entry until the next update.
	ASSERT_EQ(std::string(run("animator.awake = true animator.enabled = false")), "");
	EXPECT_EQ(crate->animators.size(), 1);
	// This deletes the animator, so the fixture's pointer must not be used from here on. The
	// script's reference can be, because the binding layer checks it on every use.
	crate->updateAnimators(0.1f);
	EXPECT_TRUE(crate->animators.empty());
	// The script's reference outlived the animator: every use is an error.
	expectCases({
	    {"animator.enabled", "error: Method self-object is NULL!"},
	    {"do animator.enabled = true end", "error: Method self-object is NULL!"},
	    {"animator", "error: Method self-object is NULL!"},
	});
}

TEST_F(IObservableAnimatorApiTest, AReceiverThatIsNoAnimatorIsRefused)
{
	// The metamethods are called directly to hand them a receiver that normal access would not.
	// The crate is a bound object of another class, and {} is a plain table with no object behind
	// it. Both must end in the error a deleted animator gives, not in a cast to the wrong type.
	expectCases({
	    {"getmetatable(animator).__index(crate, 'speed')", "error: Method self-object is NULL!"},
	    {"getmetatable(animator).__newindex(crate, 'speed', 1)", "error: Method self-object is NULL!"},
	    {"getmetatable(animator).__tostring({})", "error: Method self-object is NULL!"},
	});
	// The refused __newindex tried to write 1, so the speed from SetUp shows that nothing was
	// stored.
	EXPECT_EQ(animator->getSpeed(), 4.0f);
}

TEST_F(IObservableAnimatorApiTest, FailedWritesKeepNoReferences)
{
	// The first round fills the binding layer's caches; the later ones must add nothing.
	int before = 0;
	// The size is taken at the start of round 1, once round 0 is done. Rounds 1 to 3 make five
	// failing calls each, so one leaked reference per call would leave the registry 15 entries
	// larger.
	for (int i = 0; i < 4; ++i)
	{
		if (i == 1)
		{
			before = registrySize();
		}
		// The calls fail for different reasons: an unknown name, a number used as a name, a value
		// of the wrong type, and a key that does not exist, written and then read. Each way out
		// has to release what it took.
		run("animator.animation_function = 'sine'");
		run("animator.animation_function = 1");
		run("animator.speed = {}");
		run("animator.target = 3");
		run("return animator.target");
	}
	EXPECT_EQ(registrySize(), before);
}
