/*
 * Checks that a callback object hands its drawing and its update step to functions set by the
 * user, and that it behaves like an ordinary object without them. The callbacks write to file-wide
 * vectors which the tests read afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/DrawRecorder.h"
#include "support/TestAnimator.h"
#include "support/UiFixture.h"
#include "vessaui/ObjectCallbackObject.h"

namespace
{
	// The callbacks capture nothing, so they can report only through variables that are visible to
	// the whole file. SetUp() empties both vectors, since they outlive a single test.
	std::vector<float> updates;
	std::vector<vessaui::CallbackObject*> drawn;

	class ObjectCallbackObjectTest : public support::UiTest
	{
	protected:
		void SetUp() override
		{
			support::UiTest::SetUp();
			updates.clear();
			drawn.clear();
		}
	};
} // namespace

TEST_F(ObjectCallbackObjectTest, CallbacksDrawAndUpdateInPlaceOfOwnContent)
{
	vessaui::CallbackObject object("custom");
	object.setDrawCallback([](vessaui::CallbackObject* self) { drawn.push_back(self); });
	object.setUpdateCallback([](float dt) { updates.push_back(dt); });
	// The test never deletes the animator, because the object deletes its dynamic animators
	// itself. Reading it after the update works because 0.25 s is not enough for it to expire.
	support::TestAnimator* animator = new support::TestAnimator("a");
	object._addDynamicAnimator(animator);
	object.draw();
	object.update(0.25f);
	EXPECT_EQ(drawn, (std::vector<vessaui::CallbackObject*>{&object}));
	EXPECT_EQ(updates, (std::vector<float>{0.25f}));
	EXPECT_EQ(animator->getTimer(), 0.25f) << "the object's own update still runs";
	std::unique_ptr<vessaui::CallbackObject> copy(object.clone());
	EXPECT_EQ(copy->getDrawCallback(), object.getDrawCallback());
	EXPECT_EQ(copy->getUpdateCallback(), object.getUpdateCallback());
	EXPECT_EQ(copy->getClassName(), "CallbackObject");
}

TEST_F(ObjectCallbackObjectTest, WithoutCallbacksItIsAPlainObjectOutlinedInDebugMode)
{
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	vessaui::CallbackObject object("custom");
	object.setSize(10, 10);
	object.update(0.5f);
	object.draw();
	EXPECT_TRUE(recorder->calls.empty());
	vessaui::setDebugEnabled(true);
	object.draw();
	// Debug mode is a global switch. It is turned off before the ASSERT, which would leave the
	// test on failure and carry the switch over into later tests.
	vessaui::setDebugEnabled(false);
	ASSERT_EQ(recorder->calls.size(), 3u) << "no debug fill: its debug colour is clear";
	EXPECT_FALSE(recorder->calls[0].filled);
}
