/*
 * Drives the single- and multi-line text box through the root's key, character and mouse entry
 * points or through its setters, then checks its text, caret, selection, queued events and drawn
 * vertices. Each test runs with its own text renderer and an in-memory clipboard; both are globals
 * that the fixture swaps in before the test and takes out afterwards. Widget events wait in a
 * queue until drained, so helpers drain setup noise before the step under test. Layout is computed
 * by update, which therefore comes before a caret rectangle is read, a mouse position is mapped to
 * a character, or the root is drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/Util.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/ButtonFixture.h"
#include "support/DrawRecorder.h"
#include "support/MonoFont.h"
#include "vessa/Key.h"
#include "vessaui/EditBox.h"
#include "vessaui/Event.h"

namespace
{
	using Key = vessa::Key;

	// The caret's line: the coloured line lists the render system is asked to draw.
	class LineRecorder : public support::DrawRecorder
	{
	public:
		std::vector<std::vector<vessa::ColoredVertex>> lines;

		// Only draws made after this call are recorded, so tests install the recorder late and
		// keep the pointer to read or clear the lists between frames.
		static LineRecorder* install()
		{
			LineRecorder* recorder = new LineRecorder();
			vessa::renderSystem->setRenderInterceptor(recorder);
			return recorder;
		}

		// Stores a copy of the vertices, one inner vector per call, so the size of lines is the
		// number of line-list draws: 1 with a visible caret, 0 without.
		bool render(const vessa::RenderOperation& operation, const vessa::ColoredVertex* vertices, int count) override
		{
			if (operation == vessa::RenderOperation::LineList)
			{
				this->lines.emplace_back(vertices, vertices + count);
			}
			return false;
		}

		using support::DrawRecorder::render;
	};

	// The clipboard the tests' hooks read and write.
	std::string clipboard;
	// Counts writes separately from the contents, so a test can tell "nothing was written" from
	// "the same text was written again".
	int clipboardWrites = 0;

	// Widgets of the button fixture over a text renderer with the fixed-metric "Mono" font (letters
	// advance 6, a space 4, lines 12 apart), which here also has digits, "*" and "é"; the clipboard
	// is the test's own.
	class EditBoxTest : public support::WidgetTest
	{
	protected:
		lettra::Renderer* savedRenderer = nullptr;

		void SetUp() override
		{
			support::WidgetTest::SetUp();
			// Kept so that TearDown can put the global pointer back after deleting the test's
			// renderer.
			this->savedRenderer = lettra::renderer;
			lettra::renderer = new lettra::Renderer();
			support::MonoFont* font = new support::MonoFont("Mono");
			// A copy of the glyph for "a", so every character added below has the same advance of
			// 6 and positions can be worked out by multiplying.
			support::GlyphSpec letter = font->glyphs[(lettra::CharCode)'a'];
			for (char c : std::string("0123456789*"))
			{
				font->glyphs[(lettra::CharCode)c] = letter;
			}
			// The code point of "é", which takes two bytes in UTF-8 (C3 A9); tests use it to tell
			// counting characters from counting bytes.
			font->glyphs[(lettra::CharCode)0xE9] = letter;
			lettra::renderer->registerFont(font);
			lettra::renderer->setDefaultFont("Mono");
			clipboard.clear();
			clipboardWrites = 0;
			// The first hook fills the text for a paste, the second receives copied or cut text.
			// Both touch only the variables above, so the desktop clipboard plays no part in the
			// results.
			dorvik::setClipboardHooks(
			    [](dstr& text)
			    {
				    text = clipboard;
				    return true;
			    },
			    [](const dstr& text)
			    {
				    clipboard = text.c_str();
				    ++clipboardWrites;
				    return 0;
			    });
		}
		// The base fixture is torn down while the test's renderer still exists; only then is the
		// renderer deleted and the previous one restored.
		void TearDown() override
		{
			dorvik::setClipboardHooks(nullptr, nullptr);
			support::WidgetTest::TearDown();
			delete lettra::renderer;
			lettra::renderer = this->savedRenderer;
		}

		// Numbers the boxes edit0, edit1 and so on. A new fixture object is built for each test,
		// so the count starts at 0 again.
		int boxes = 0;

		// A box under the root; every box of a test has its own name.
		vessaui::EditBox* box(const mrect& rect = mrect(100, 100, 200, 20))
		{
			vessaui::EditBox* result = this->widget<vessaui::EditBox>(dstr("edit") + dstr(this->boxes++), rect);
			result->setFont("Mono");
			// Adds recording handlers for the two text events the tests compare; without a handler
			// a trigger queues nothing and drainEvents would not show them.
			for (const char* type : {"TextChanged", "SubmitEditText"})
			{
				result->registerEvent(type, new vessaui::CallbackEvent(&support::recordWidgetEvent));
			}
			return result;
		}
		// A focused box holding the text, its events drained.
		vessaui::EditBox* focusedBox(const dstr& text, bool selectable = true)
		{
			// Selection is on by default here, unlike in box(), where a test has to enable it
			// itself. Setting the text queues a TextChanged, which the drain below discards so
			// that a test sees only its own events.
			vessaui::EditBox* result = this->box();
			result->setSelectable(selectable);
			result->setText(text);
			result->setFocused(true);
			this->drainEvents();
			return result;
		}
		// Presses the keys in order and releases them in reverse, so a modifier listed first is
		// held for the rest: {Control, A} goes Control down, A down, A up, Control up. A key
		// listed twice goes down twice without a release, like a held key repeating. The keys go
		// to the root, so they reach whichever box has the focus, not the one passed in.
		void press(vessaui::EditBox* target, const std::vector<Key>& keys)
		{
			for (const Key& key : keys)
			{
				this->root->onKeyDown(key);
			}
			for (auto it = keys.rbegin(); it != keys.rend(); ++it)
			{
				this->root->onKeyUp(*it);
			}
			(void)target;
		}
		int count(const std::vector<std::string>& events, const std::string& type)
		{
			return (int)std::count(events.begin(), events.end(), type);
		}
	};
} // namespace

TEST_F(EditBoxTest, ANewBoxIsAnEmptyLeftAlignedBlackFieldThatNeverAutoScales)
{
	vessaui::Object* object = vessaui::createObject("EditBox", "name");
	vessaui::EditBox* edit = dynamic_cast<vessaui::EditBox*>(object);
	ASSERT_NE(edit, nullptr);
	EXPECT_EQ(edit->getText(), "");
	EXPECT_EQ(edit->getHorzFormatting(), lettra::Horizontal::Left);
	EXPECT_EQ(edit->getBackgroundColor(), vessa::Color::Black);
	EXPECT_EQ(edit->getProperty("caret_color"), "FFFFFFFF");
	EXPECT_EQ(edit->getProperty("selection_color"), "7F7F7FFF");
	// The call reports success because the property is known, yet the value is dropped: the scale
	// stays 1 and one warning is logged.
	EXPECT_TRUE(edit->setProperty("min_auto_scale", "0.5"));
	EXPECT_EQ(edit->getMinAutoScale(), 1.0f);
	EXPECT_EQ(this->uiLinesWith("EditBox does not support setting of 'min_auto_scale'! Call will be ignored.").size(), 1u);
	delete object;
}

TEST_F(EditBoxTest, PropertiesReadBackAsWritten)
{
	struct Case
	{
		const char* name;
		const char* value;
		const char* read;
	};
	// Several values come back in a normal form: a colour without alpha gains FF, a password text
	// is cut to its first character, numbers print with six decimals and booleans read as 1 or 0.
	const Case cases[] = {
	    {"empty_text", "type here", "type here"},
	    {"empty_text_color", "FF0000", "FF0000FF"},
	    {"max_length", "12", "12"},
	    {"password_char", "*x", "*"},
	    {"filter", "abc", "abc"},
	    {"caret_offset", "1.5,-2", "1.500000,-2.000000"},
	    {"caret_offset_x", "3", "3.000000"},
	    {"caret_color", "00FF0080", "00FF0080"},
	    {"multi_line", "1", "1"},
	    {"selectable", "true", "1"},
	    {"selection_color", "0000FF", "0000FFFF"},
	    {"clipboard_enabled", "1", "1"},
	    {"disabled_offset", "false", "0"},
	};
	vessaui::EditBox* edit = this->box();
	for (const Case& c : cases)
	{
		EXPECT_TRUE(edit->setProperty(c.name, c.value)) << c.name;
		EXPECT_EQ(edit->getProperty(c.name), c.read) << c.name;
	}
	// An empty text switches the password character off; it is stored as a zero character.
	EXPECT_TRUE(edit->setProperty("password_char", ""));
	EXPECT_EQ(edit->getPasswordChar(), '\0');
	EXPECT_FALSE(edit->setProperty("hover_color", "FF0000")) << "the button colours are not the box's properties";
	EXPECT_EQ(edit->getHoverColor(), vessa::Color::White);
}

TEST_F(EditBoxTest, TheOldCaretNameStillWorksAfterAWarning)
{
	vessaui::EditBox* edit = this->box();
	// The text comes first because the caret index is limited to the text's length; in an empty
	// box 4 would not survive.
	edit->setText("abcdef");
	EXPECT_TRUE(edit->setProperty("cursor_index", "4"));
	EXPECT_EQ(edit->getProperty("cursor_index"), "4");
	EXPECT_EQ(edit->getCaretIndex(), 4);
	// Writing and reading log different messages, with and without the equals sign, so each is
	// expected once.
	EXPECT_EQ(this->uiLinesWith("'cursor_index=' is deprecated. Use 'caret_index=' instead.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("'cursor_index' is deprecated. Use 'caret_index' instead.").size(), 1u);
}

TEST_F(EditBoxTest, TheFilterKeepsAllowedCharactersAndLineFeeds)
{
	vessaui::EditBox* edit = this->box();
	edit->setFilter(vessaui::EditBox::FilterDigits);
	// The letters are dropped, while the line feed stays although it is not a digit.
	edit->setText("a1b2\n3");
	EXPECT_EQ(edit->getText(), "12\n3");
	// Removing the filter does not bring back characters it has already dropped. An empty filter
	// lets everything through, as the next text shows: "xy" has to arrive whole for the later
	// filter to leave "y".
	edit->setFilter("");
	EXPECT_EQ(edit->getText(), "12\n3");
	edit->setText("xy");
	edit->setFilter("y");
	EXPECT_EQ(edit->getText(), "y") << "a new filter applies to the text at once";
}

TEST_F(EditBoxTest, TheMaximumLengthCutsTextsAndMovesTheCaret)
{
	vessaui::EditBox* edit = this->box();
	edit->setMaxLength(3);
	edit->setText("abcdef");
	EXPECT_EQ(edit->getText(), "abc");
	// One event for the whole assignment, even though the text was shortened on the way in.
	EXPECT_EQ(this->drainEvents(), std::vector<std::string>{"TextChanged"});
	// Puts the caret at the old end, so that shrinking the text to two characters has to pull it
	// back from 3 to 2.
	edit->setCaretIndex(3);
	edit->setMaxLength(2);
	EXPECT_EQ(edit->getText(), "ab");
	EXPECT_EQ(edit->getCaretIndex(), 2);
	EXPECT_TRUE(this->drainEvents().empty()) << "cutting by a new maximum is silent";
	edit->setText("");
	edit->setMaxLength(4);
	// Five characters in ten bytes. A limit of 4 leaves four characters, or eight bytes; a byte
	// limit would have left only two.
	edit->setText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
	EXPECT_EQ(edit->getText(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9") << "the maximum counts characters";
}

TEST_F(EditBoxTest, TheSelectionIsClampedToTheTextAndNeedsASelectableBox)
{
	struct Case
	{
		bool selectable;
		int caret;
		int count;
		int stored;
		const char* selected;
	};
	// The count is signed and runs from the caret. With the caret at 5 of 8, -2 covers 3 to 5
	// ("de"), 10 is cut to the 3 characters left before the end, and -9 is cut to the 5 before the
	// caret. A box that is not selectable stores 0.
	const Case cases[] = {
	    {true, 5, -2, -2, "de"},
	    {true, 5, 10, 3, "fgh"},
	    {true, 5, -9, -5, "abcde"},
	    {false, 5, 2, 0, ""},
	};
	for (const Case& c : cases)
	{
		// Built on the stack without a parent or dataset: selection depends on the text and caret
		// alone, not on layout or focus.
		vessaui::EditBox edit("edit");
		edit.setSelectable(c.selectable);
		edit.setText("abcdefgh");
		edit.setCaretIndex(c.caret);
		edit.setProperty("selection_count", dstr(c.count));
		EXPECT_EQ(edit.getSelectionCount(), c.stored) << c.count;
		EXPECT_EQ(edit.getSelectedText(), c.selected) << c.count;
	}
}

TEST_F(EditBoxTest, APasswordBoxShowsOneCharacterPerCharacterAndCountsCharacters)
{
	vessaui::EditBox* edit = this->focusedBox("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
	edit->setPasswordChar('*');
	EXPECT_EQ(edit->getDisplayedText(), "****");
	// The text is four characters in eight bytes, so 10 must be limited to 4; a limit in bytes
	// would give 8 and a caret past the last asterisk.
	edit->setCaretIndex(10);
	EXPECT_EQ(edit->getCaretIndex(), 4);
	// A zero step recomputes the layout without advancing the blink. Comparing two caret
	// positions, not one absolute value, keeps the check free of where the text begins.
	edit->update(0.0f);
	float atEnd = edit->getCaretRect().x;
	edit->setCaretIndex(2);
	edit->update(0.0f);
	EXPECT_FLOAT_EQ(atEnd - edit->getCaretRect().x, 12.0f) << "two asterisks of 6 each";
}

TEST_F(EditBoxTest, APasswordBoxKeepsItsTextOffTheClipboardButTakesPastes)
{
	vessaui::EditBox* edit = this->focusedBox("secret");
	edit->setPasswordChar('*');
	// A known value is placed first, so that a copy or cut that wrote anything, even an empty
	// text, would show.
	clipboard = "before";
	this->press(edit, {Key::Control, Key::A});
	this->press(edit, {Key::Control, Key::C});
	this->press(edit, {Key::Control, Key::X});
	EXPECT_EQ(clipboard, "before");
	EXPECT_EQ(clipboardWrites, 0);
	EXPECT_EQ(edit->getText(), "secret") << "a refused cut removes nothing";
	// The selection made by Control+A still stands after the refused copy and cut, so the paste
	// replaces the whole text and does not insert into it.
	this->press(edit, {Key::Control, Key::V});
	EXPECT_EQ(edit->getText(), "before");
}

TEST_F(EditBoxTest, ThePlaceholderShowsOnlyWhileTheEmptyBoxIsNotFocused)
{
	vessaui::EditBox* edit = this->box();
	edit->setEmptyText("name");
	edit->setEmptyTextColor(vessa::Color::Red);
	// Red for the placeholder and green for the text, so the colour of the last vertex tells which
	// of the two was drawn.
	edit->setTextColor(vessa::Color::Green);
	LineRecorder* recorder = LineRecorder::install();
	edit->update(0.0f);
	this->root->draw();
	ASSERT_FALSE(recorder->textured.empty()) << "the placeholder is drawn";
	EXPECT_EQ(recorder->textured.back().color, vessa::Color::Red);
	EXPECT_TRUE(recorder->lines.empty()) << "no caret while unfocused";
	EXPECT_EQ(edit->getText(), "") << "the text is put back after drawing";
	// The recorder adds to its lists with every draw; the first frame's vertices have to go before
	// the second frame is checked.
	recorder->textured.clear();
	edit->setFocused(true);
	edit->update(0.0f);
	this->root->draw();
	EXPECT_TRUE(recorder->textured.empty()) << "no placeholder while focused";
	EXPECT_EQ(recorder->lines.size(), 1u) << "the caret instead";
}

// The box is 200 wide with its pivot at the centre, so its left edge lies at -100 and the caret at
// -100 + 1 = -99. Equal x values at both ends make the line vertical.
TEST_F(EditBoxTest, TheCaretOfALeftAlignedBoxAtTheStartIsOneUnitRightOfTheEdge)
{
	vessaui::EditBox* edit = this->focusedBox("abc");
	edit->setCaretColor(vessa::Color::Yellow);
	LineRecorder* recorder = LineRecorder::install();
	edit->update(0.0f);
	this->root->draw();
	ASSERT_EQ(recorder->lines.size(), 1u);
	ASSERT_EQ(recorder->lines[0].size(), 2u);
	// The pivot is the box's centre: its left edge is at -100 in its own space.
	EXPECT_FLOAT_EQ(recorder->lines[0][0].x, -99.0f);
	EXPECT_FLOAT_EQ(recorder->lines[0][1].x, -99.0f);
	EXPECT_FLOAT_EQ(recorder->lines[0][1].y - recorder->lines[0][0].y, 12.0f) << "one line high";
	// Vertices carry the colour in the render system's own integer layout, so the expected colour
	// has to be converted the same way.
	EXPECT_EQ(recorder->lines[0][0].color, vessa::renderSystem->getNativeColorUInt(vessa::Color::Yellow));
}

TEST_F(EditBoxTest, TheCaretBlinksAQuarterSecondOnAndAQuarterSecondOff)
{
	vessaui::EditBox* edit = this->focusedBox("abc");
	LineRecorder* recorder = LineRecorder::install();
	// Steps add up: the frames fall at 0, 0.2, 0.3, 0.45 and 0.55 seconds. The caret shows below
	// 0.25, is hidden up to 0.5 and shows again at 0.55, when the next cycle has begun.
	const struct
	{
		float step;
		bool shown;
	} frames[] = {{0.0f, true}, {0.2f, true}, {0.1f, false}, {0.15f, false}, {0.1f, true}};
	for (const auto& frame : frames)
	{
		recorder->lines.clear();
		edit->update(frame.step);
		this->root->draw();
		EXPECT_EQ(recorder->lines.size(), frame.shown ? 1u : 0u) << edit->getBlinkTime();
	}
	edit->update(0.2f);
	// A fresh box has its caret at index 0, so the restart happens even when the caret has nowhere
	// to go.
	edit->moveCaretLeft();
	EXPECT_EQ(edit->getBlinkTime(), 0.0f) << "a caret move restarts the blink";
}

// Twenty letters of 6 make a text 120 wide in a box of 60. With the caret at the end, the least
// shift in steps of 12 that leaves 12 free on the right is -6 steps: 120 - 72 = 48, and 48 + 12
// just fits in 60. Five steps would leave the caret at 60, on the edge.
TEST_F(EditBoxTest, ALongSingleLineTextScrollsInWholeLineHeights)
{
	vessaui::EditBox* edit = this->box(mrect(100, 100, 60, 20));
	edit->setText("abcdefghijklmnopqrst");
	edit->setFocused(true);
	edit->setCaretIndex(20);
	edit->update(0.0f);
	int steps = edit->getScrollStepsX();
	EXPECT_LT(steps, 0);
	EXPECT_LE(edit->getCaretRect().x + 12.0f, 60.0f) << "a line height of room on the right";
	EXPECT_GT(edit->getCaretRect().x + 24.0f, 60.0f) << "no more scrolled than needed";
	EXPECT_FLOAT_EQ(edit->getTextOffset().x, steps * 12.0f);
	edit->setCaretIndex(0);
	edit->update(0.0f);
	EXPECT_EQ(edit->getScrollStepsX(), 0) << "never scrolled right of the text's start";
	EXPECT_FLOAT_EQ(edit->getCaretRect().x, 0.0f);

	// With scrolling switched off, the caret at index 20 stays at 120, twice the box's width, so
	// no line is drawn for it.
	edit->setDisabledOffset(true);
	edit->setCaretIndex(20);
	edit->update(0.0f);
	EXPECT_EQ(edit->getScrollStepsX(), 0);
	LineRecorder* recorder = LineRecorder::install();
	this->root->draw();
	EXPECT_TRUE(recorder->lines.empty()) << "a caret beyond the right edge is clipped away";
}

TEST_F(EditBoxTest, APressPlacesTheCaretAtTheNearestCharacterBoundary)
{
	vessaui::EditBox* edit = this->box();
	edit->setText("abcdef");
	// A press is matched against the laid-out text, so the layout has to exist before the first
	// one.
	edit->update(0.0f);
	struct Case
	{
		float x;
		int caret;
	};
	// Letters sit 6 apart from x 100.
	const Case cases[] = {{100.5f, 0}, {102.0f, 0}, {104.0f, 1}, {113.0f, 2}, {131.0f, 5}, {140.0f, 6}, {290.0f, 6}};
	// The boundary between two indices is the middle of a letter: the first spans 100 to 106, so
	// 102 gives 0 and 104 gives 1. The text ends at 136, and a press further right gives 6.
	for (const Case& c : cases)
	{
		this->moveCursor(mvec2(c.x, 110));
		EXPECT_TRUE(this->root->onMouseDown(Key::MouseL));
		EXPECT_EQ(edit->getCaretIndex(), c.caret) << c.x;
		// Releasing over the same box completes a click, which is why seven presses end in seven
		// Click events below.
		this->root->onMouseUp(Key::MouseL);
	}
	EXPECT_EQ(this->dataset->getFocusedObject(), edit);
	std::vector<std::string> events = this->drainEvents();
	EXPECT_EQ(count(events, "Click/MouseL"), 7);
}

TEST_F(EditBoxTest, DraggingSelectsFromWhereThePressStarted)
{
	vessaui::EditBox* edit = this->box();
	edit->setSelectable(true);
	edit->setText("abcdef");
	edit->update(0.0f);
	this->moveCursor(mvec2(113, 110));
	this->root->onMouseDown(Key::MouseL);
	EXPECT_EQ(edit->getCaretIndex(), 2);
	this->moveCursor(mvec2(131, 110));
	// Moving the cursor alone does not extend the selection; the box follows a held button in
	// update.
	edit->update(0.016f);
	EXPECT_EQ(edit->getCaretIndex(), 5);
	// Caret plus count gives the anchor: 5 - 3 = 2, the index of the press. Dragged back to 0, the
	// count becomes 2 and the anchor stays at 2.
	EXPECT_EQ(edit->getSelectionCount(), -3);
	EXPECT_EQ(edit->getSelectedText(), "cde");
	this->moveCursor(mvec2(101, 110));
	edit->update(0.016f);
	EXPECT_EQ(edit->getCaretIndex(), 0);
	EXPECT_EQ(edit->getSelectedText(), "ab");
	this->root->onMouseUp(Key::MouseL);
	ASSERT_EQ(edit->getSelectionRects().size(), 1u);
	// Copied before the caret moves, so the rectangle can be compared with the caret at both of
	// its ends, index 0 here and index 2 below.
	mrect selection = edit->getSelectionRects()[0];
	EXPECT_FLOAT_EQ(selection.x, edit->getCaretRect().x) << "from the caret at the start";
	edit->setCaretIndex(2);
	edit->update(0.0f);
	EXPECT_FLOAT_EQ(selection.x + selection.w, edit->getCaretRect().x) << "to where the caret stands after two letters";
	EXPECT_FLOAT_EQ(selection.h, 12.0f);
	// The box covers 100 to 300 by 100 to 120, so this point lies well outside it.
	this->moveCursor(mvec2(400, 400));
	this->root->onMouseDown(Key::MouseR);
	EXPECT_EQ(edit->getSelectionCount(), 0) << "a press elsewhere clears the selection";
}

TEST_F(EditBoxTest, KeysEditTheText)
{
	struct Case
	{
		const char* name;
		const char* text;
		int caret;
		bool multiLine;
		std::vector<Key> keys;
		const char* result;
		int resultCaret;
		// Negative when the selected text lies left of the caret: Shift+End from 2 to 6 gives -4,
		// Shift+Home from 2 to 0 gives 2.
		int selection;
		std::vector<std::string> events;
	};
	// A word step skips spaces along with a word: from 0 in "abc  def" it lands on 5, and from 8
	// back on 5. A line feed stops it, so from 3 in "ab\ncd" it goes back only to 2. Return
	// inserts a line feed before submitting in a multi-line box, but Control+Return only submits.
	// The event lists are compared exactly, so a key that changes nothing must stay silent.
	const Case cases[] = {
	    {"return single line", "abc", 3, false, {Key::Return}, "abc", 3, 0, {"SubmitEditText/Return"}},
	    {"return multi-line", "abc", 3, true, {Key::Return}, "abc\n", 4, 0, {"TextChanged", "SubmitEditText/Return"}},
	    {"control return", "abc", 3, true, {Key::Control, Key::Return}, "abc", 3, 0, {"SubmitEditText/Return"}},
	    {"backspace at start", "abc", 0, false, {Key::Backspace}, "abc", 0, 0, {}},
	    {"backspace at end", "abc", 3, false, {Key::Backspace}, "ab", 2, 0, {"TextChanged"}},
	    {"delete at start", "abc", 0, false, {Key::Delete}, "bc", 0, 0, {"TextChanged"}},
	    {"delete at end", "abc", 3, false, {Key::Delete}, "abc", 3, 0, {}},
	    {"shift end", "abcdef", 2, false, {Key::Shift, Key::End}, "abcdef", 6, -4, {}},
	    {"shift home", "abcdef", 2, false, {Key::Shift, Key::Home}, "abcdef", 0, 2, {}},
	    {"control a", "abcdef", 2, false, {Key::Control, Key::A}, "abcdef", 6, -6, {}},
	    {"word left", "abc  def", 8, false, {Key::Control, Key::ArrowLeft}, "abc  def", 5, 0, {}},
	    {"word right", "abc  def", 0, false, {Key::Control, Key::ArrowRight}, "abc  def", 5, 0, {}},
	    {"word delete left", "abc  def", 8, false, {Key::Control, Key::Backspace}, "abc  ", 5, 0, {"TextChanged"}},
	    {"word delete right", "abc  def", 0, false, {Key::Control, Key::Delete}, "def", 0, 0, {"TextChanged"}},
	    {"word left stops at a line", "ab\ncd", 3, false, {Key::Control, Key::ArrowLeft}, "ab\ncd", 2, 0, {}},
	    {"arrow left", "abc", 2, false, {Key::ArrowLeft}, "abc", 1, 0, {}},
	    {"alt keeps arrows plain", "abc  def", 8, false, {Key::Control, Key::Menu, Key::ArrowLeft}, "abc  def", 7, 0, {}},
	};
	for (const Case& c : cases)
	{
		// Each row gets a new box under the same root and moves the focus to it, so the boxes of
		// earlier rows no longer receive the keys.
		vessaui::EditBox* edit = this->focusedBox(c.text);
		edit->setMultiLine(c.multiLine);
		edit->setCaretIndex(c.caret);
		this->press(edit, c.keys);
		EXPECT_EQ(edit->getText(), c.result) << c.name;
		EXPECT_EQ(edit->getCaretIndex(), c.resultCaret) << c.name;
		EXPECT_EQ(edit->getSelectionCount(), c.selection) << c.name;
		EXPECT_EQ(this->drainEvents(), c.events) << c.name;
	}
}

TEST_F(EditBoxTest, RepeatedWordMovesAndDeletesWalkThroughTheText)
{
	vessaui::EditBox* edit = this->focusedBox("abc  def");
	edit->setCaretIndex(8);
	// Control stays down for both arrow presses, so the caret goes from 8 to 5 and then to 0. The
	// two deletions below first leave "abc  " and then nothing.
	this->press(edit, {Key::Control, Key::ArrowLeft, Key::ArrowLeft});
	EXPECT_EQ(edit->getCaretIndex(), 0);
	edit->setCaretIndex(8);
	this->press(edit, {Key::Control, Key::Backspace, Key::Backspace});
	EXPECT_EQ(edit->getText(), "");
}

TEST_F(EditBoxTest, ShiftHomeAfterShiftEndTurnsTheSelectionAroundItsAnchor)
{
	vessaui::EditBox* edit = this->focusedBox("abcdef");
	edit->setCaretIndex(2);
	// Shift is held across both keys. End selects from 2 to 6; Home then moves the caret to 0 but
	// keeps 2 as the anchor, so the count turns from -4 to 2 and does not grow to 6.
	this->root->onKeyDown(Key::Shift);
	this->root->onKeyDown(Key::End);
	EXPECT_EQ(edit->getSelectionCount(), -4);
	this->root->onKeyDown(Key::Home);
	EXPECT_EQ(edit->getCaretIndex(), 0);
	EXPECT_EQ(edit->getSelectionCount(), 2);
	this->root->onKeyUp(Key::Shift);
	this->root->onKeyDown(Key::End);
	EXPECT_EQ(edit->getSelectionCount(), 0);
}

TEST_F(EditBoxTest, TypedCharactersPassTheFontTheFilterAndTheShortcutFlag)
{
	vessaui::EditBox* edit = this->focusedBox("ab");
	edit->setCaretIndex(1);
	for (unsigned int code : {(unsigned int)'x', (unsigned int)'#', 0xE9u})
	{
		this->root->onChar(code);
	}
	// The literal is split because a hexadecimal escape takes every hex digit that follows, so a
	// "b" right after A9 would become part of the number.
	EXPECT_EQ(edit->getText(), "ax\xC3\xA9"
	                           "b")
	    << "the font has no glyph for #";
	this->root->onKeyDown(Key::Control);
	this->root->onKeyDown(Key::A);
	// The platform sends a character as well as the key press; the box has to drop it, or "a"
	// would replace the text just selected.
	this->root->onChar('a');
	EXPECT_EQ(edit->getText(), "ax\xC3\xA9"
	                           "b")
	    << "the shortcut's own character is not typed";
	this->root->onKeyUp(Key::A);
	this->root->onKeyUp(Key::Control);
	this->root->onChar('z');
	EXPECT_EQ(edit->getText(), "z") << "typing replaces the selection";
	edit->setMaxLength(1);
	// Selects the only character, to the left of the caret. The limit applies to the result, so
	// "y" may take its place, while "w" with nothing selected is refused.
	edit->setSelectionCount(-1);
	this->root->onChar('y');
	EXPECT_EQ(edit->getText(), "y") << "a selection is replaced at the maximum length too";
	this->root->onChar('w');
	EXPECT_EQ(edit->getText(), "y");
	this->dataset->removeFocus();
	// Zero means no limit: it does not cut the text, and it makes sure that the next character is
	// refused for lack of focus and not for length.
	edit->setMaxLength(0);
	this->root->onChar('v');
	this->root->onKeyDown(Key::Backspace);
	EXPECT_EQ(edit->getText(), "y") << "an unfocused box ignores keys and characters";
}

TEST_F(EditBoxTest, TheClipboardShortcutsCopyCutAndPasteThroughTheFilter)
{
	vessaui::EditBox* edit = this->focusedBox("hello world");
	edit->setCaretIndex(5);
	edit->setSelectionCount(-5);
	this->press(edit, {Key::Control, Key::C});
	EXPECT_EQ(clipboard, "hello");
	// Works on the same selection, since copying left it in place. The caret ends at 0, where the
	// removed text began.
	this->press(edit, {Key::Control, Key::X});
	EXPECT_EQ(edit->getText(), " world");
	EXPECT_EQ(edit->getCaretIndex(), 0);
	this->drainEvents();
	vessaui::EditBox* digits = this->focusedBox("");
	digits->setFilter(vessaui::EditBox::FilterDigits);
	clipboard = "a1b2";
	this->press(digits, {Key::Control, Key::V});
	EXPECT_EQ(digits->getText(), "12");
	// The paste keeps two of the four characters and reports TextChanged twice.
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"TextChanged", "TextChanged"}));
}

TEST_F(EditBoxTest, APlaceholderKeyOutsideAnyDatasetIsReportedMissing)
{
	vessaui::EditBox edit("alone");
	edit.setEmptyText("old");
	edit.setEmptyTextKey("greeting");
	// The old placeholder is emptied when the key cannot be resolved, while the key itself is
	// kept.
	EXPECT_EQ(edit.getEmptyText(), "");
	EXPECT_EQ(edit.getEmptyTextKey(), "greeting");
	EXPECT_EQ(this->uiLinesWith("Text key 'greeting' does not exist!").size(), 1u);
}

TEST_F(EditBoxTest, AClonedBoxKeepsItsSettingsButComputesItsLayoutAgain)
{
	vessaui::EditBox* edit = this->focusedBox("abcdef");
	edit->setFilter("abcdefxyz");
	edit->setCaretIndex(4);
	// Gives the original a computed caret rectangle, so the empty one in the copy shows that
	// layout is not carried over.
	edit->update(0.0f);
	vessaui::EditBox* copy = edit->clone();
	EXPECT_EQ(copy->getText(), "abcdef");
	EXPECT_EQ(copy->getFilter(), "abcdefxyz");
	EXPECT_EQ(copy->getCaretIndex(), 4);
	EXPECT_EQ(copy->getCaretRect(), mrect());
	EXPECT_EQ(copy->getMinAutoScale(), 1.0f);
	delete copy;
}

namespace
{
	// An on-screen keyboard that only counts.
	class CountingKeyboard : public vessa::Window::VirtualKeyboard
	{
	public:
		int shown = 0;
		int hidden = 0;

		// Only counts; it leaves the visible flag alone, so the changes to that flag seen below
		// come from its callers.
		float show(bool) override
		{
			++this->shown;
			return 0.4f;
		}
		bool hide(bool) override
		{
			++this->hidden;
			return true;
		}
		void update() override {}
	};
} // namespace

TEST_F(EditBoxTest, TheKeyboardAFocusedBoxBroughtUpGoesWithItsDataset)
{
	struct Case
	{
		const char* what;
		bool editBoxFocused;
		bool keyboardLeftUp;
	};
	// In both rows the box first raises the keyboard. Deleting the dataset lowers it only while an
	// edit box of that dataset still has the focus.
	const Case cases[] = {{"an edit box holds the focus", true, false}, {"nothing holds the focus", false, true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		CountingKeyboard keyboard;
		this->window->setVirtualKeyboard(&keyboard);
		auto* other = new vessaui::Dataset("other");
		auto* otherRoot = new vessaui::Object("other_root");
		other->registerObjects(otherRoot, true);
		auto* edit = new vessaui::EditBox("name");
		otherRoot->registerChild(edit);
		edit->setFocused(true);
		ASSERT_EQ(1, keyboard.shown);
		ASSERT_TRUE(keyboard.visible);
		if (!c.editBoxFocused)
		{
			// The keyboard stays up only on this dataset's word; its focus went elsewhere without it.
			other->focus(otherRoot);
			// Puts the keyboard back into its raised state and clears the count, so that only what
			// deleting the dataset does is measured.
			keyboard.visible = true;
			keyboard.hidden = 0;
		}
		delete other;
		EXPECT_EQ(c.keyboardLeftUp, keyboard.visible);
		EXPECT_EQ(c.keyboardLeftUp ? 0 : 1, keyboard.hidden);
		// The keyboard is a local of this loop, so the window must let go of it before the row
		// ends.
		this->window->setVirtualKeyboard(nullptr);
	}
}
