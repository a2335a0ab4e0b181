/*
 * Checks how a label turns its properties into text, tags, colours and scaled fonts, and when it
 * reports changes. Property tests write strings and read them back in normalized form. Event tests
 * register a label with the fixture's dataset, so that text keys resolve, and compare the events
 * collected in the shared list seen. The auto scale is computed when the scaled font is read and
 * marked dirty by later changes such as a resize. The drawing tests look either at the recorded
 * render calls or at the entry left in the text renderer's cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/DrawRecorder.h"
#include "support/TextFixture.h"
#include "vessaui/Event.h"
#include "vessaui/Label.h"

namespace
{
	// The events the labels' handlers saw, in order.
	std::vector<std::string> seen;

	// Appends to the shared list, which keeps its content between tests; whoever compares it has
	// to clear it first.
	void record(vessaui::EventArgs* args)
	{
		seen.push_back(args->type);
	}

	class LabelTest : public support::TextUiTest
	{
	protected:
		// Returns a label that can resolve the dataset's texts and reports both kinds of text
		// event to record(). The label stays registered with the fixture's dataset, and the tests
		// that call this do not delete it.
		vessaui::Label* registered(const dstr& name)
		{
			vessaui::Label* label = new vessaui::Label(name);
			this->dataset->registerObjects(label);
			for (const char* type : {"TextChanged", "TextKeyChanged"})
			{
				label->registerEvent(type, new vessaui::CallbackEvent(&record));
			}
			return label;
		}
	};
} // namespace

TEST_F(LabelTest, ALabelIsMadeByItsFactoryAndShowsItsNameUntilATextIsSet)
{
	vessaui::Object* object = vessaui::createObject("Label", "title");
	ASSERT_NE(object, nullptr);
	vessaui::Label* label = dynamic_cast<vessaui::Label*>(object);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->getProperty("text"), "Label: title");
	EXPECT_EQ(label->getDebugColor(), vessa::Color(0, 127, 255, 32));
	label->setProperty("text", "");
	// Taken before the read, so that a message logged by reading the empty text would show up as a
	// longer list.
	size_t lines = this->uiLines().size();
	EXPECT_EQ(label->getProperty("text"), "");
	EXPECT_EQ(this->uiLines().size(), lines) << "an empty text is read without complaint";
	// The object side still answers its own names.
	EXPECT_TRUE(label->setProperty("x", "12"));
	EXPECT_EQ((float)label->getProperty("x"), 12.0f);
	delete object;
}

TEST_F(LabelTest, PropertiesReadBackAsWritten)
{
	struct Case
	{
		const char* name;
		const char* value;
		bool accepted;
		const char* readBack;
	};
	// Every row starts from a new label, so a rejected value reads back as the default, such as
	// "center_wrapped" or "none". The minimum scale is limited to 0.1 to 1 and the write still
	// counts as accepted. "border:nocolour,2" is refused, yet the kind "border" stays while the
	// colour and the 2 are dropped. An empty colour before the comma is kept empty, so a second
	// parameter can be given without a colour.
	const Case cases[] = {
	    {"font", "Mono:2", true, "Mono:2"},
	    {"text_formatting", "false", true, "0"},
	    {"text_color", "FF0000", true, "FF0000FF"},
	    {"text_offset", "1.5,-2", true, "1.500000,-2.000000"},
	    {"text_offset_x", "3", true, "3.000000"},
	    {"text_offset_y", "-4", true, "-4.000000"},
	    {"text", "Hello", true, "Hello"},
	    {"min_auto_scale", "0.05", true, "0.100000"},
	    {"min_auto_scale", "7", true, "1.000000"},
	    {"min_auto_scale", "0.5", true, "0.500000"},
	    {"horz_formatting", "left_wrapped_untrimmed", true, "left_wrapped_untrimmed"},
	    {"horz_formatting", "diagonal", false, "center_wrapped"},
	    {"vert_formatting", "bottom", true, "bottom"},
	    {"vert_formatting", "middle", false, "center"},
	    {"effect", "border:FF0000,2", true, "border:FF0000FF,2"},
	    {"effect", "border:,5", true, "border:,5"},
	    {"effect", "shadow", true, "shadow"},
	    {"effect", "glow", false, "none"},
	    {"effect", "border:nocolour,2", false, "border"},
	    {"strike_through", "1:,3", true, "1:,3"},
	    {"strike_through", "1:00FF00", true, "1:00FF00FF"},
	    {"underline", "0", true, "0"},
	    {"background_color", "10203040", true, "10203040"},
	    {"background_border", "0", true, "0"},
	};
	for (const Case& c : cases)
	{
		vessaui::Label label("l");
		EXPECT_EQ(label.setProperty(c.name, c.value), c.accepted) << c.name << "=" << c.value;
		EXPECT_EQ(label.getProperty(c.name), c.readBack) << c.name << "=" << c.value;
	}
	// Each message is expected exactly once over the whole table, so another row with the same bad
	// value would break these counts.
	EXPECT_EQ(this->uiLinesWith("'horz_formatting=' does not support value 'diagonal'.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("'vert_formatting=' does not support value 'middle'.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("'effect=' does not support value 'glow'.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("'effect=' is using invalid color modifier 'nocolour'.").size(), 1u);
}

TEST_F(LabelTest, DecorationsReachTheRendererAsTagsInFrontOfTheText)
{
	struct Case
	{
		std::vector<std::pair<const char*, const char*>> properties;
		const char* decorated;
	};
	// The order of the tags is fixed and does not follow the order of the writes: underline,
	// strike-through, effect, then "[-]" for disabled formatting, then the text. The row that sets
	// strike-through before underline still gives "[u][t:00FF00FF][b]hi". A tag carries parameters
	// only when they were given.
	const Case cases[] = {
	    {{}, "hi"},
	    {{{"text_formatting", "0"}, {"effect", "border"}}, "[b][-]hi"},
	    {{{"effect", "border:FF0000,2"}}, "[b:FF0000FF,2]hi"},
	    // The colour stays stored but a later plain kind no longer reports or draws it.
	    {{{"effect", "border:FF0000,2"}, {"effect", "shadow"}}, "[s]hi"},
	    {{{"effect", "shadow:,3"}}, "[s:,3]hi"},
	    {{{"strike_through", "1:00FF00"}, {"underline", "1"}, {"effect", "border"}}, "[u][t:00FF00FF][b]hi"},
	    {{{"underline", "1:,2"}, {"text_formatting", "0"}}, "[u:,2][-]hi"},
	};
	for (const Case& c : cases)
	{
		vessaui::Label label("l");
		label.setText("hi");
		// Applied one after another to the same label, which the row that replaces a border by a
		// shadow relies on.
		for (const auto& [name, value] : c.properties)
		{
			label.setProperty(name, value);
		}
		EXPECT_EQ(label._makeDecoratedText(), c.decorated);
	}
}

TEST_F(LabelTest, TextAndKeyChangesTriggerTheirEventsOnlyWhenTheyChange)
{
	this->dataset->setText("greeting", "hello");
	this->dataset->setText("farewell", "bye");
	vessaui::Label* label = this->registered("l");
	struct Step
	{
		std::function<void()> action;
		const char* text;
		const char* key;
		std::vector<std::string> events;
	};
	// The steps run in order on one label, each from the state the previous one left. When a key
	// changes the text, TextChanged comes before TextKeyChanged. trySetTextKey returns false for
	// the key already in use and true for a new one that exists. Setting the text "bye" directly
	// clears the key but reports nothing, as the text itself is the same; after that a
	// localization change has no key to read and leaves the text alone.
	const Step steps[] = {
	    {[&] { label->setText("one"); }, "one", "", {"TextChanged"}},
	    {[&] { label->setText("one"); }, "one", "", {}},
	    {[&] { label->setTextKey("greeting"); }, "hello", "greeting", {"TextChanged", "TextKeyChanged"}},
	    // The same key reads the text again, without a key event.
	    {[&] { label->setTextKey("greeting"); }, "hello", "greeting", {}},
	    {[&] { EXPECT_FALSE(label->trySetTextKey("greeting")); }, "hello", "greeting", {}},
	    {[&] { EXPECT_TRUE(label->trySetTextKey("farewell")); }, "bye", "farewell", {"TextChanged", "TextKeyChanged"}},
	    // Setting the text directly forgets the key.
	    {[&] { label->setText("bye"); }, "bye", "", {}},
	    {[&] { label->notifyEvent("LocalizationChanged", nullptr); }, "bye", "", {}},
	};
	for (const Step& step : steps)
	{
		seen.clear();
		step.action();
		// The events are compared only after this call has run the pending ones.
		vessaui::processEvents();
		EXPECT_EQ(label->getText(), step.text);
		EXPECT_EQ(label->getTextKey(), step.key);
		EXPECT_EQ(seen, step.events) << step.text;
	}
}

TEST_F(LabelTest, ALocalizationChangeReadsTheKeyAgain)
{
	this->dataset->setText("title", "Kitchen");
	vessaui::Label* label = this->registered("l");
	label->setTextKey("title");
	// Changes the text behind the key without touching the label; the notification below makes the
	// label look the key up again.
	this->dataset->setText("title", "Kueche");
	label->notifyEvent("LocalizationChanged", nullptr);
	EXPECT_EQ(label->getText(), "Kueche");
	EXPECT_EQ(label->getTextKey(), "title");
}

TEST_F(LabelTest, ATextKeyOutsideAnyDatasetIsReportedMissing)
{
	vessaui::Label label("loose");
	// The key is stored even though it cannot be resolved. The text becomes empty and one message
	// is logged, so the label could still resolve the key later.
	label.setTextKey("title");
	EXPECT_EQ(label.getText(), "");
	EXPECT_EQ(label.getTextKey(), "title");
	EXPECT_EQ(this->uiLinesWith("Text key 'title' does not exist!").size(), 1u);
	EXPECT_FALSE(label.trySetTextKey("title"));
}

TEST_F(LabelTest, AutoScaleShrinksOnlyTextsThatDoNotFit)
{
	struct Case
	{
		const char* text;
		const char* horz;
		const char* minScale;
		float w;
		float h;
		bool scaled;
	};
	// A minimum scale of 1 leaves no room to shrink, so the second row stays unscaled even in a 10
	// x 5 box. Wrapped text is judged by its height at the label's width, unwrapped text by its
	// width alone. A label of width 0 is not scaled.
	const Case cases[] = {
	    // One line of Mono is 12 + 2 high; "abcd" is 26 wide.
	    {"abcd", "center_wrapped", "0.5", 100, 20, false},
	    {"abcd", "center_wrapped", "1", 10, 5, false},
	    {"abcd abcd abcd abcd", "center_wrapped", "0.5", 30, 20, true},
	    {"abcdabcdabcd", "left", "0.5", 40, 20, true},
	    {"abcd", "left", "0.5", 0, 20, false},
	};
	for (const Case& c : cases)
	{
		vessaui::Label label("l");
		label.setText(c.text);
		label.setProperty("horz_formatting", c.horz);
		label.setProperty("min_auto_scale", c.minScale);
		label.setProperty("font", "Mono");
		label.setSize(c.w, c.h);
		// Reads as empty when the label needs no scaling; otherwise it is the font name, a colon
		// and the scale.
		dstr font = label.getProperty("auto_scaled_font");
		EXPECT_EQ(font != "", c.scaled) << c.text << " in " << c.w << "x" << c.h << ": " << font;
		if (font == "")
		{
			continue;
		}
		ASSERT_TRUE(font.startsWith("Mono:")) << font;
		// Skips the five characters of "Mono:" and converts the rest to a number.
		float scale = (float)font.subString(5, -1);
		EXPECT_GE(scale, 0.5f);
		EXPECT_LE(scale, 1.0f);
		if (dstr(c.horz).endsWith("wrapped"))
		{
			// Five halvings of [0.5, 1]: a multiple of 1/64 above 0.5.
			float steps = (scale - 0.5f) * 64.0f;
			EXPECT_NEAR(steps, std::round(steps), 1e-3) << font;
			EXPECT_LE(lettra::renderer->getTextHeight(font, c.text, c.w), c.h) << font;
		}
		else
		{
			// The small tolerance allows for rounding, as the scale is carried as text inside the
			// font name.
			EXPECT_LE(lettra::renderer->getTextWidth(font, c.text), c.w + 0.01f) << font;
		}
	}
}

TEST_F(LabelTest, AResizeMakesTheAutoScaleComputeAgain)
{
	vessaui::Label label("l");
	label.setText("abcd abcd abcd abcd");
	label.setMinAutoScale(0.5f);
	label.setFont("Mono");
	label.setSize(30, 20);
	// Reading the font computes the scale and clears the dirty flag, so this line has to come
	// before the check below.
	EXPECT_NE(label.getAutoScaledFont(), "");
	EXPECT_FALSE(label.isAutoScaleDirty());
	// The resize only marks the scale dirty. The next read computes it again and finds that the
	// text now fits at full size.
	label.setSize(400, 100);
	EXPECT_TRUE(label.isAutoScaleDirty());
	EXPECT_EQ(label.getAutoScaledFont(), "");
}

TEST_F(LabelTest, DrawingPutsTheBackgroundBehindTheCentredInk)
{
	// Installed before drawing, so that background calls land in calls and the glyph triangles in
	// textured.
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	vessaui::Label label("l");
	label.setRect(mrect(100, 50, 80, 20));
	label.setText("abc");
	label.setFont("Mono");
	label.setProperty("background_color", "20304080");
	label.setColor(vessa::Color(255, 255, 255, 128));
	label.draw();
	ASSERT_EQ(recorder->calls.size(), 2u);
	EXPECT_TRUE(recorder->calls[0].filled);
	// The background's alpha 0x80 is multiplied by the label's alpha: 128 * 128 / 255 gives 64.
	// The outline uses this combined alpha too, not the label's own 128.
	EXPECT_EQ(recorder->calls[0].color, vessa::Color(0x20, 0x30, 0x40, 64));
	EXPECT_FALSE(recorder->calls[1].filled);
	EXPECT_EQ(recorder->calls[1].color, vessa::Color(255, 255, 255, 64));
	ASSERT_FALSE(recorder->textured.empty());
	for (const support::DrawRecorder::TexturedCall& call : recorder->textured)
	{
		for (const vessa::TexturedVertex& vertex : call.vertices)
		{
			// Local space: the origin is at the pivot, the centre; "abc" is centred.
			EXPECT_GE(vertex.x, -20.0f);
			EXPECT_LE(vertex.x, 20.0f);
		}
	}
	// Both lists keep growing, so they are emptied before the second draw.
	recorder->calls.clear();
	recorder->textured.clear();
	// A transparent background draws neither fill nor outline.
	label.setProperty("background_color", "20304000");
	label.draw();
	EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(LabelTest, AClonedLabelComputesItsAutoScaleAgain)
{
	vessaui::Label label("l");
	label.setText("abcd abcd abcd abcd");
	label.setProperty("effect", "border:FF0000,2");
	label.setMinAutoScale(0.5f);
	label.setFont("Mono");
	label.setSize(30, 20);
	dstr font = label.getAutoScaledFont();
	// The original has already computed its scale here, but the copy starts dirty and must reach
	// the same font by itself. The caller deletes the copy.
	vessaui::Label* copy = label.clone();
	EXPECT_TRUE(copy->isAutoScaleDirty());
	EXPECT_EQ(copy->getProperty("effect"), "border:FF0000FF,2");
	EXPECT_EQ(copy->getAutoScaledFont(), font);
	delete copy;
}

TEST_F(LabelTest, TheRendererReceivesTheTaggedTextTheFontAndTheNegatedOffset)
{
	vessaui::Label label("l");
	label.setRect(mrect(0, 0, 80, 20));
	label.setText("hi");
	label.setFont("Mono");
	label.setProperty("text_formatting", "0");
	label.setProperty("effect", "border");
	label.setProperty("text_offset", "3,4");
	label.setProperty("text_color", "FF8000");
	// Empties the text cache, so that the single entry found below must come from this draw.
	lettra::renderer->clearCache();
	label.draw();
	ASSERT_EQ(lettra::renderer->getCacheText().getOrder().size(), 1u);
	const lettra::CacheEntryText& drawn = lettra::renderer->getCacheText().getOrder().back();
	EXPECT_EQ(drawn.text, "[b][-]hi");
	EXPECT_EQ(drawn.fontName, "Mono");
	// The offset reaches the renderer with its sign turned: "3,4" becomes (-3, -4). The rectangle
	// is relative to the pivot in the centre, so an 80 x 20 label starts at (-40, -10).
	EXPECT_EQ(drawn.offset, mvec2(-3, -4));
	EXPECT_EQ(drawn.rect, mrect(-40, -10, 80, 20));
	EXPECT_EQ(drawn.color, vessa::Color(255, 128, 0, 255));
}
