/*
 * Starts animations on an object from script and checks how they run, end and are stopped. The
 * fixture registers one object in a dataset and publishes it as a script global; the tests start
 * animators through that global and, where time matters, advance the object from C++ with update.
 * What a script row starts stays on the object for the rows and C++ checks after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/Animator.h"

namespace
{
	// The object "box" (0,0 100x100) in the dataset "menu", seen by scripts as box; update(t) advances it.
	class AnimationApiTest : public support::ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> menu;
		vessaui::Object* box = nullptr;

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->menu = std::make_unique<vessaui::Dataset>("menu");
			this->box = new vessaui::Object("box");
			this->box->setRect(mrect(0, 0, 100, 100));
			this->menu->registerObjects(this->box, true);
			setGlobal("box", this->box, vessaui::api::objectClass);
		}
		void TearDown() override
		{
			this->menu.reset();
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(AnimationApiTest, ALinearMoveRunsItsCourseAndTheKeptAnimatorThenFails)
	{
		// The cut at 26 characters ends right after "dynamic_animator_", so the rest of the name
		// is left unchecked.
		expectCases({{"(function() mover = box:animateX(100, 50, 2) return mover.__class_name end)()", "vessaui.Animator"},
		             {"tostring(mover):sub(1, 26)", "<MoverX 'dynamic_animator_"},
		             {"mover:isExpired()", "false"}});
		// At speed 2, 0.25 of time is half a period: 100 + 50 * 0.5 = 125. The next 0.25 completes
		// the period at 150, and the small extra step sees the finished animator removed.
		box->update(0.25f);
		expectCases({{"box.x", "125"}});
		box->update(0.25f);
		box->update(0.01f);
		expectCases({{"box.x", "150"}, {"box:hasDynamicAnimation()", "false"}, {"mover:isExpired()", "error: self-object is NULL"}});
	}

	TEST_F(AnimationApiTest, FunctionCodesAreTruncatedAndUnknownOnesStartNothing)
	{
		// 2.7 is cut to 2, while -1 and 8 lie outside the accepted codes. The parentheses turn an
		// empty result list into nil; select shows that really no value came back.
		expectCases({
		    {"box:animateAlpha(0, 255, 1, 2.7)['function']", "sine_abs"},
		    {"box:animateAlpha(0, 255, 1, 7)['function']", "custom"},
		    {"(box:animateAlpha(0, 255, 1, -1))", "nil"},
		    {"select('#', box:animateAlpha(0, 255, 1, 8))", "0"},
		    {"#box.children_animators", "0"},
		    {"box:animateAlpha(0, 255)", "error: Cannot call"},
		    {"box:animateAlpha(0, 255, 'x')", "error: passed argument 3"},
		});
		// Just the calls with 2.7 and 7 started something. Dynamic animators are kept apart from
		// children_animators, which stayed empty above.
		EXPECT_EQ(box->getDynamicAnimators().size(), 2);
	}

	TEST_F(AnimationApiTest, StartArgumentsSetTheAnimatorsRun)
	{
		// In the first row speed is 2 * 2 = 4, periods 0.5 + 2 = 2.5 and the timer starts at 0.5 /
		// 4 = 0.125. A duration of -1 leaves speed at 2 and periods at -1, a negative delay
		// becomes 0, and a zero speed becomes a tiny positive one.
		expectCases({
		    {"(function() local a = box:animateY(0, 10, 2, 0, 0.5, 2, 3) return a.speed .. ' ' .. a.periods .. ' ' .. a.timer .. ' ' .. "
		     "a.delay end)()",
		     "4 2.5 0.125 3"},
		    {"(function() local a = box:animateY(0, 10, 2, 0, 0, -1, -5) return a.speed .. ' ' .. a.periods .. ' ' .. a.delay end)()",
		     "2 -1 0"},
		    {"(function() local a = box:animateY(0, 10, 0) return a.speed > 0 and a.speed < 0.00001 end)()", "true"},
		});
	}

	TEST_F(AnimationApiTest, EachStopperStopsOnlyItsKindAndStopAllStopsEverything)
	{
		const char* kinds[] = {"X",      "Y",      "ScaleX", "ScaleY", "Width", "Height", "Angle",
		                       "PivotX", "PivotY", "Red",    "Green",  "Blue",  "Alpha",  "ZOrder"};
		for (const char* kind : kinds)
		{
			SCOPED_TRACE(kind);
			run("for _, k in ipairs({'X', 'Y', 'ScaleX', 'ScaleY', 'Width', 'Height', 'Angle', 'PivotX', 'PivotY', 'Red', 'Green', 'Blue', "
			    "'Alpha', "
			    "'ZOrder'}) do box['animate' .. k](box, 0, 1, 1, 0, 0, -1) end");
			// A second start of the kind under test, kept in a global so that its end can be
			// observed from script.
			run(dstr("kept = box:animate") + kind + "(0, 1, 1, 0, 0, -1)");
			expectCases({{dstr("do box:animateStop") + kind + "() return 1 end", "1"}, {"kept.name", "error: self-object is NULL"}});
			// One of the 14 kinds is gone completely, including the animator from the loop, so 13
			// remain.
			EXPECT_EQ(box->getDynamicAnimators().size(), 13);
			run("box:animateStopAll()");
			EXPECT_EQ(box->getDynamicAnimators().size(), 0);
		}
	}
} // namespace
