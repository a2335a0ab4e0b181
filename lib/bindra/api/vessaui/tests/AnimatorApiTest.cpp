/*
 * Checks the script view of a single animator: when it counts as expired, how its properties
 * convert into each other, what a reset does and how a deleted one is reported. The fixture
 * attaches a mover to an object, registers both in a dataset and publishes the mover as a global.
 * Rows of a case list work on the same mover, so each starts from the values left by the rows
 * before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/Animators.h"

namespace
{
	// An object "box" in the dataset "menu" with the mover "mover" (x from 0, amplitude 100); scripts see
	// the mover as the global mover, pushed as vessaui.Animator.
	class AnimatorApiTest : public support::ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> menu;
		vessaui::Object* box = nullptr;
		vessaui::Animator* mover = nullptr;

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->menu = std::make_unique<vessaui::Dataset>("menu");
			this->box = new vessaui::Object("box");
			this->mover = new vessaui::Animators::MoverX("mover");
			// The mover is attached before registration, so that registering the box with its
			// children takes in the mover too.
			this->box->addChild(this->mover);
			this->menu->registerObjects(this->box, true);
			setGlobal("mover", this->mover, vessaui::api::animatorClass);
		}
		void TearDown() override
		{
			// Resetting the dataset also ends the registered nodes, so the raw pointers of the
			// fixture must not be used after this.
			this->menu.reset();
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(AnimatorApiTest, ExpiryFollowsEnabledPeriodsSpeedAndTimer)
	{
		// Expiry compares timer * speed with periods: 0.5 * 2 = 1 reaches the single period, 0.49
		// * 2 = 0.98 does not. A disabled animator counts as expired even with its timer at 0, and
		// negative periods never run out, not even with a timer of 1000.
		expectCases({
		    {"tostring(mover)", "<MoverX 'mover'>"},
		    {"type(mover.isExpired)", "function"},
		    {"mover.parent.name", "box"},
		    {"do mover.periods = 1 mover.speed = 2 mover.timer = 0 return mover:isExpired() end", "false"},
		    {"do mover.timer = 0.5 return mover:isExpired() end", "true"},
		    {"do mover.timer = 0.49 return mover:isExpired() end", "false"},
		    {"do mover.enabled = false mover.timer = 0 return mover:isExpired() end", "true"},
		    {"do mover.enabled = true return mover:isExpired() end", "false"},
		    {"do mover.periods = -1 mover.timer = 1000 return mover:isExpired() end", "false"},
		    {"mover:isExpired(1)", "error: Cannot call"},
		});
	}

	TEST_F(AnimatorApiTest, PropertyRulesOfTheAnimator)
	{
		// Writing time sets speed to its inverse, 1 / 2 = 0.5, but reading time back gives 0. A
		// time of 0 leaves the speed as it was, which avoids a division by zero. Amplitude is half
		// of peak_to_peak.
		expectCases({
		    {"do mover.time = 2 return mover.speed .. ' ' .. mover.time end", "0.5 0"},
		    {"do mover.time = 0 return mover.speed end", "0.5"},
		    {"do mover.peak_to_peak = 4 return mover.amplitude .. ' ' .. mover.peak_to_peak end", "2 4"},
		    {"do mover.speed = 0 return mover.speed > 0 and mover.speed < 0.00001 end", "true"},
		});
	}

	TEST_F(AnimatorApiTest, ResetRestartsTheTimerAndUpdatesOnlyWhenAwake)
	{
		mover->setTimer(3.0f);
		expectCases({{"do mover:reset() return mover.timer end", "0"}});
		// The timer is set again because the first reset already cleared it; otherwise the second
		// case would pass without a reset.
		mover->setTimer(3.0f);
		expectCases({{"do mover.awake = false mover:reset() return mover.timer end", "0"}});
	}

	TEST_F(AnimatorApiTest, AnExpiredAndDeletedAnimatorIsAnError)
	{
		// The second global refers to the same node and does not keep it alive. After the
		// destruction the fixture's mover pointer dangles too, so the test goes on through script
		// alone.
		run("kept = mover");
		menu->destroyObjects(mover);
		expectCases({{"kept:isExpired()", "error: self-object is NULL"}, {"kept:reset()", "error: self-object is NULL"}});
	}
} // namespace
