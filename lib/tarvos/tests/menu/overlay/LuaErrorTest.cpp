/*
 * Checks the overlay that lists Lua errors: how it joins and escapes their texts, sizes its label,
 * is dismissed and receives a failed script's message. Adding an error shows the overlay and
 * rebuilds one label from the whole list. A dismissal empties that list, so the next error starts
 * afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/Overlays.h"
#include "tarvos/Script.h"
#include "vessaui/Label.h"

using tarvos::test::OverlayTest;

namespace
{
	class LuaErrorTest : public OverlayTest
	{
	protected:
		vessaui::Label* label() const { return dynamic_cast<vessaui::Label*>(this->errors->getObject("label_text")); }
		vessaui::Object* scrollArea() const { return this->errors->getObject("scroll_area"); }
	};

	// The length has to match the separator that the overlay draws.
	const std::string dashes(111, '-');
} // namespace

TEST_F(LuaErrorTest, TwoErrorsAreSeparatedByOneRedLineOfDashes)
{
	EXPECT_FALSE(this->errors->isVisible());
	this->errors->addError("first");
	EXPECT_TRUE(this->errors->isVisible());
	EXPECT_EQ(this->label()->getText(), "[-]first[/-]");
	this->errors->addError("second");
	EXPECT_EQ(this->errors->errors, (darray<dstr>{"first", "second"}));
	// The separator is a line of its own, which makes three lines for two errors and a height of
	// 36 + 2 + 20 = 58.
	EXPECT_EQ(this->label()->getText(), "[-]first[/-]\n[c:FF0000]" + dashes + "[/c]\n[-]second[/-]");
	// Three lines of the test font (12 apart, 2 of internal offset) and 20 more.
	EXPECT_FLOAT_EQ(this->label()->getHeight(), 3 * 12.0f + 2.0f + 20.0f);
	EXPECT_FLOAT_EQ(this->scrollArea()->getHeight(), 3 * 12.0f + 2.0f + 20.0f);
	EXPECT_FLOAT_EQ(this->scrollArea()->getY(), 0.0f);
}

TEST_F(LuaErrorTest, AnErrorQuotingTheEndOfAnUnreadSpanIsShownAsWritten)
{
	this->errors->addError("bad [/-][c:FF0000] text");
	// Each opening bracket is replaced by a closed span, an escaped bracket and a reopened span;
	// closing brackets stay as they are.
	EXPECT_EQ(this->label()->getText(), "[-]bad [/-][][-]/-][/-][][-]c:FF0000] text[/-]");
}

TEST_F(LuaErrorTest, AClickAConfirmKeyOrACancelKeyDismissesEveryErrorWithTheClickSound)
{
	const std::function<void()> dismissals[] = {
	    [this]() { this->click(mvec2(400.0f, 300.0f)); },
	    [this]() { this->pressKey(vessa::Key::Return); },
	    [this]() { this->pressKey(vessa::Key::Escape); },
	};
	int round = 0;
	for (const auto& dismiss : dismissals)
	{
		this->errors->addError("one");
		this->errors->addError("two");
		this->frame();
		ASSERT_TRUE(this->errors->isVisible()) << round;
		// Counted anew in each round, since the three dismissals share one sound counter.
		int sounds = this->soundsPlayed();
		dismiss();
		EXPECT_FALSE(this->errors->isVisible()) << round;
		EXPECT_TRUE(this->errors->errors.empty()) << round;
		EXPECT_EQ(this->soundsPlayed(), sounds + 1) << round << ": the click sound";
		++round;
	}
	// The next error is shown alone.
	this->errors->addError("three");
	EXPECT_EQ(this->label()->getText(), "[-]three[/-]");
	// One line gives 12 + 2 + 20 = 34, so the height has shrunk with the text.
	EXPECT_FLOAT_EQ(this->label()->getHeight(), 12.0f + 2.0f + 20.0f);
}

TEST_F(LuaErrorTest, AnotherKeyLeavesTheErrorsShown)
{
	this->errors->addError("one");
	this->frame();
	this->pressKey(vessa::Key::ArrowUp);
	EXPECT_TRUE(this->errors->isVisible());
	EXPECT_EQ(this->errors->errors.size(), 1);
}

TEST_F(LuaErrorTest, AFailedScriptIsListed)
{
	EXPECT_FALSE(tarvos::runLuaScript("error('the oven is cold')", ""));
	ASSERT_EQ(this->errors->errors.size(), 1);
	EXPECT_TRUE(this->errors->errors[0].contains("the oven is cold")) << this->errors->errors[0];
	EXPECT_TRUE(this->errors->isVisible());
	std::vector<dstr> lines = this->log.lines("tarvos");
	ASSERT_FALSE(lines.empty());
	// The list holds the bare message, while the log puts the level in front of the same text.
	EXPECT_EQ(lines.back(), "ERROR: " + this->errors->errors[0]);
}
