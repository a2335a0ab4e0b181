/*
 * Checks that each animator kind made by createAnimator writes the right property of its object.
 * The attach helper holds the value still, one update writes it, and the test reads it back as
 * property text. Further tests cover values that are cut to a byte, the notification sent by a
 * resize, and old kind names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/UiFixture.h"
#include "vessaui/Animators.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	class AnimatorsTest : public support::UiTest
	{
	};

	// Shared by every SizeWatcher, so a test sets it to 0 before counting.
	int resizes = 0;

	// Counts "Resized" notifications.
	class SizeWatcher : public vessaui::Object
	{
	public:
		using vessaui::Object::Object;
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			vessaui::Object::notifyEvent(type, args);
			if (type == vessaui::Event::Resized)
			{
				++resizes;
			}
		}
	};

	// An animator of the kind, attached to the object, with a value fixed by its offset.
	vessaui::Animator* attach(vessaui::Object& object, const dstr& kind, float value)
	{
		vessaui::Animator* animator = vessaui::createAnimator(kind, "animator");
		// Attached before the offset is set, because attaching takes the offset from the object
		// and would replace the value. Amplitude 0 then keeps the value constant, and endless
		// periods keep it from expiring.
		object.addChild(animator);
		animator->setOffset(value);
		animator->setAmplitude(0.0f);
		animator->setPeriods(-1.0f);
		return animator;
	}
} // namespace

TEST_F(AnimatorsTest, EachKindDrivesItsOwnValue)
{
	struct Case
	{
		const char* kind;
		float value;
		const char* property;
		const char* expected;
	};
	// Colour channels are clamped to 0 to 255 and lose their fraction: 300 gives 255, -5 gives 0
	// and 99.9 gives 99. A z order of 2.7 becomes 2.
	const Case cases[] = {
	    {"MoverX", 12.5f, "x", "12.500000"},          {"MoverY", -3.0f, "y", "-3.000000"},
	    {"ScalerX", 2.0f, "scale_x", "2.000000"},     {"ScalerY", 0.5f, "scale_y", "0.500000"},
	    {"ResizerX", 40.0f, "w", "40.000000"},        {"ResizerY", 30.0f, "h", "30.000000"},
	    {"Rotator", 45.0f, "angle", "45.000000"},     {"PivotMoverX", 7.0f, "pivot_x", "7.000000"},
	    {"PivotMoverY", 8.0f, "pivot_y", "8.000000"}, {"AlphaChanger", 99.9f, "alpha", "99"},
	    {"RedChanger", 300.0f, "red", "255"},         {"GreenChanger", -5.0f, "green", "0"},
	    {"BlueChanger", 17.0f, "blue", "17"},         {"ZOrderChanger", 2.7f, "z_order", "2"},
	};
	for (const Case& c : cases)
	{
		vessaui::Object object("target");
		// Starts each channel at 100, which no row expects, so an animator that writes nothing
		// fails.
		object.setColor(vessa::Color(100, 100, 100, 100));
		vessaui::Animator* animator = attach(object, c.kind, c.value);
		ASSERT_NE(animator, nullptr) << c.kind;
		EXPECT_EQ(animator->getClassName(), c.kind);
		object.update(0.1f);
		EXPECT_EQ(object.getProperty(c.property), c.expected) << c.kind;
		// Detached before it is deleted, so the object on the stack is not left with a dangling
		// child.
		object.removeChild(animator);
		delete animator;
	}
}

TEST_F(AnimatorsTest, AColourChannelIsWrittenOnlyWhenItsByteChanges)
{
	vessaui::Object object("target");
	object.setRed(127);
	vessaui::Animator* animator = attach(object, "RedChanger", 127.9f);
	object.setRed(127);
	object.update(0.1f);
	EXPECT_EQ(object.getRed(), 127);
	// The animator keeps its own 127.9 although the object's byte holds 127.
	EXPECT_FLOAT_EQ(animator->getValue(), 127.9f);
	object.removeChild(animator);
	delete animator;
}

TEST_F(AnimatorsTest, AResizerGoesThroughTheSizeSetter)
{
	SizeWatcher object("target");
	object.setRect(mrect(0, 0, 10, 10));
	// Cleared after setRect, so only the animator's writes are counted.
	resizes = 0;
	vessaui::Animator* animator = vessaui::createAnimator("ResizerX", "grow");
	object.addChild(animator);
	animator->setSpeed(1.0f);
	animator->setAmplitude(10.0f);
	object.update(0.25f);
	object.update(0.25f);
	// The offset is the starting width of 10; half a second at speed 1 adds half of the amplitude:
	// 10 + 5 = 15.
	EXPECT_FLOAT_EQ(object.getWidth(), 15.0f);
	EXPECT_EQ(resizes, 2) << "one \"Resized\" per frame that wrote a width";
	object.removeChild(animator);
	delete animator;
}

TEST_F(AnimatorsTest, DeprecatedNamesMakeTheNewKinds)
{
	std::unique_ptr<vessaui::Animator> pivot(vessaui::createAnimator("CenterMoverY", "pivot"));
	ASSERT_NE(pivot, nullptr);
	EXPECT_EQ(pivot->getClassName(), "PivotMoverY");
	EXPECT_EQ(this->uiLinesWith("'CenterMoverY' is deprecated. Use 'PivotMoverY' instead.").size(), 1u);
	// Cloned through the base pointer; the copy must still be of the concrete kind.
	std::unique_ptr<vessaui::Animator> copy(pivot->clone());
	EXPECT_NE(dynamic_cast<vessaui::Animators::PivotMoverY*>(copy.get()), nullptr);
}
