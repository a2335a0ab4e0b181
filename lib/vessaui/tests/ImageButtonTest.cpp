/*
 * Feeds mouse, controller and focus input to image buttons and checks the events, the images and
 * the colours that come out. Input enters at the root and travels down the tree to the button; its
 * events are read back with drainEvents. Drawing depends on state that dataset->update works out,
 * so the tests set the state, call update, clear the recorder, draw, and then look at the recorded
 * draws. A press lasts until a release or a cancel, and the hover effect and the text renderer are
 * global, so tests end presses and put the globals back for those that follow.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/ButtonFixture.h"
#include "support/MonoFont.h"
#include "vessaui/ImageButton.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/TextImageButton.h"

namespace
{
	using Events = std::vector<std::string>;

	// The button covers x 100 to 150 and y 100 to 130, so this is its centre. The other point is
	// clear of the widgets placed in these tests.
	const mvec2 inside(125, 115);
	const mvec2 outside(400, 400);

	// Gives each test one 50 x 30 button at (100, 100) showing the image "normal". Keys are sent
	// to the root and not to the button, so the tests also cover the route input takes to the
	// widget under the pointer.
	class ImageButtonTest : public support::WidgetTest
	{
	public:
		// The protocol table's steps reach these through the fixture.
		using support::WidgetTest::moveCursor;
		using support::WidgetTest::root;
		vessaui::ImageButton* button = nullptr;

		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->button = this->widget<vessaui::ImageButton>("button", mrect(100, 100, 50, 30));
			this->button->setImage(this->image("normal"));
		}
		void down(const vessa::Key& key) { this->root->onMouseDown(key); }
		void up(const vessa::Key& key) { this->root->onMouseUp(key); }
	};
} // namespace

TEST_F(ImageButtonTest, PressAndReleaseFollowTheButtonProtocol)
{
	using K = vessa::Key;
	// A step is a function of the fixture, so one row can freely mix moves, keys and cancels.
	struct Case
	{
		const char* name;
		std::vector<std::function<void(ImageButtonTest*)>> steps;
		Events events;
	};
	// The point and the keys are captured by value because the returned function runs long after
	// this call has ended.
	auto at = [](mvec2 p) { return [p](ImageButtonTest* t) { t->moveCursor(p); }; };
	auto down = [](K key) { return [key](ImageButtonTest* t) { t->down(key); }; };
	auto up = [](K key) { return [key](ImageButtonTest* t) { t->up(key); }; };
	auto cancel = [](ImageButtonTest* t) { t->root->onMouseCancel(K::MouseL); };
	// The pointer moved with no motion event: the next press or release is the first to see it there.
	auto jump = [](mvec2 p) { return [p](ImageButtonTest*) { vessaui::setCursorPosition(p); }; };
	// A Click needs a left press and a left release that both reach the button, with nothing
	// ending the press in between. After a cancel the release still reports MouseUp, but no Click.
	// The right button reports only its release.
	const Case cases[] = {
	    {"left press and release inside",
	     {at(inside), down(K::MouseL), up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "MouseUp/MouseL", "Click/MouseL"}},
	    {"the right button never clicks", {at(inside), down(K::MouseR), up(K::MouseR)}, {"HoverStarted", "MouseUp/MouseR"}},
	    {"a right release does not end a left press",
	     {at(inside), down(K::MouseL), up(K::MouseR), up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "MouseUp/MouseR", "MouseUp/MouseL", "Click/MouseL"}},
	    {"press elsewhere, release inside", {at(outside), down(K::MouseL), at(inside), up(K::MouseL)}, {"HoverStarted", "MouseUp/MouseL"}},
	    {"press inside, release outside",
	     {at(inside), down(K::MouseL), at(outside), up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "HoverFinished"}},
	    {"a press where the pointer jumped to", {at(outside), jump(inside), down(K::MouseL), up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "MouseUp/MouseL", "Click/MouseL"}},
	    {"a release where the pointer jumped away",
	     {at(inside), down(K::MouseL), jump(outside), up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "HoverFinished"}},
	    {"cancel between press and release",
	     {at(inside), down(K::MouseL), cancel, up(K::MouseL)},
	     {"HoverStarted", "MouseDown/MouseL", "MouseUp/MouseL"}},
	};
	for (const Case& c : cases)
	{
		// Brings the button back to rest, neither hovered nor pressed, and discards the events
		// this causes. If the pointer were left inside, the next row would miss its HoverStarted.
		this->moveCursor(outside);
		this->up(K::MouseL);
		this->drainEvents();
		for (const auto& step : c.steps)
		{
			step(this);
		}
		EXPECT_EQ(this->drainEvents(), c.events) << c.name;
	}
}

TEST_F(ImageButtonTest, ControllerPressesUseTheirOwnEvents)
{
	this->moveCursor(inside);
	this->drainEvents();
	// A behaves like the left mouse button, with ButtonTrigger in place of Click. B behaves like
	// the right one and reports only its release.
	this->root->onButtonDown(vessa::Button::A);
	this->root->onButtonUp(vessa::Button::A);
	this->root->onButtonDown(vessa::Button::B);
	this->root->onButtonUp(vessa::Button::B);
	EXPECT_EQ(this->drainEvents(), (Events{"ButtonDown", "ButtonUp", "ButtonTrigger", "ButtonUp"}));
}

TEST_F(ImageButtonTest, TheFocusIndexHoversEveryButtonSharingIt)
{
	vessaui::ImageButton* other = this->widget<vessaui::ImageButton>("other", mrect(300, 300, 10, 10));
	vessaui::ImageButton* focused = this->widget<vessaui::ImageButton>("focused", mrect(500, 300, 10, 10));
	other->setFocusIndex(3);
	focused->setFocusIndex(3);
	this->button->setFocusIndex(4);
	this->dataset->focus(focused);
	// With the pointer away from the buttons, a hover can only come from the focus. The update
	// then spreads it to the buttons with the focused object's index, 3, and leaves out the one
	// with index 4.
	this->moveCursor(outside);
	this->dataset->update(0.0f);
	EXPECT_TRUE(other->isHovered());
	EXPECT_TRUE(focused->isHovered());
	EXPECT_FALSE(this->button->isHovered());
	// Only the focused button is made transparent, yet the other loses its hover too, since it had
	// it through the shared index.
	focused->setAlpha(0);
	this->dataset->update(0.0f);
	EXPECT_FALSE(other->isHovered()) << "a transparent focused object does not count";
}

TEST_F(ImageButtonTest, TheUpdateShowsTheImageOfTheState)
{
	vessaui::Image* hover = this->image("hover");
	vessaui::Image* pushed = this->image("pushed");
	vessaui::Image* disabled = this->image("disabled");
	vessaui::Image* normal = (vessaui::Image*)this->button->getImage();
	// The property takes an image by name, so the images have to be registered with the dataset
	// first. The name reads back with the dataset in front.
	EXPECT_TRUE(this->button->setProperty("hover_image", "hover"));
	EXPECT_TRUE(this->button->setProperty("pushed_image", "pushed"));
	EXPECT_TRUE(this->button->setProperty("disabled_image", "disabled"));
	EXPECT_EQ(this->button->getProperty("pushed_image"), "menu.pushed");
	struct Case
	{
		const char* name;
		mvec2 cursor;
		bool press;
		bool enabled;
		bool hoverEffect;
		vessaui::BaseImage* shown;
	};
	// The hover effect switch decides only whether the hover image appears; the pushed image is
	// shown either way.
	const Case cases[] = {
	    {"idle", outside, false, true, true, normal},
	    {"hovered", inside, false, true, true, hover},
	    {"hovered without hover effect", inside, false, true, false, normal},
	    {"pushed", inside, true, true, true, pushed},
	    {"pushed without hover effect", inside, true, true, false, pushed},
	    {"disabled", inside, false, false, true, disabled},
	};
	for (const Case& c : cases)
	{
		vessaui::setHoverEffectEnabled(c.hoverEffect);
		// Enabled before the press and set to the row's value after it, so that a button disabled
		// by an earlier row can still be pressed.
		this->button->setEnabled(true);
		this->moveCursor(c.cursor);
		if (c.press)
		{
			this->down(vessa::Key::MouseL);
		}
		this->button->setEnabled(c.enabled);
		// The shown image is chosen during the update, so it has to run after the last change of
		// state.
		this->dataset->update(0.0f);
		EXPECT_EQ(this->button->getDisplayedImage(), c.shown) << c.name;
		// Ends the press, or the next row would start with a pushed button.
		this->root->onMouseCancel(vessa::Key::MouseL);
	}
	vessaui::setHoverEffectEnabled(true);
}

TEST_F(ImageButtonTest, DrawingDarkensPushedAndAddsAQuarterWhileHovered)
{
	struct Case
	{
		const char* name;
		bool press;
		mvec2 cursorAtDraw;
		std::vector<vessa::Color> colors;
		std::vector<std::string> blends;
	};
	// Pushed, each colour channel drops to three quarters and alpha stays: 200, 100, 40 become
	// 150, 75, 30. Hovered, a second draw in Add mode keeps the colour and has a quarter of the
	// alpha: 200 becomes 50.
	const vessa::Color c(200, 100, 40, 200);
	const Case cases[] = {
	    {"idle", false, outside, {c}, {"Alpha"}},
	    {"hovered", false, inside, {c, vessa::Color(200, 100, 40, 50)}, {"Alpha", "Add"}},
	    {"pushed, cursor inside", true, inside, {vessa::Color(150, 75, 30, 200)}, {"Alpha"}},
	    // Pushed, the cursor gone: neither hovered nor darkened.
	    {"pushed, cursor outside", true, outside, {c}, {"Alpha"}},
	};
	this->button->setColor(c);
	for (const Case& k : cases)
	{
		this->moveCursor(inside);
		if (k.press)
		{
			this->down(vessa::Key::MouseL);
		}
		// The press is made inside in every pushed row; only now does the pointer go where the row
		// wants it at drawing time.
		this->moveCursor(k.cursorAtDraw);
		this->dataset->update(0.0f);
		// The recorder keeps adding up, so it is emptied to count the draws of this row alone.
		this->recorder->textured.clear();
		this->button->draw();
		ASSERT_EQ(this->draws().size(), k.colors.size()) << k.name;
		for (size_t i = 0; i < k.colors.size(); ++i)
		{
			EXPECT_EQ(this->draws()[i].color, k.colors[i]) << k.name << " draw " << i;
			EXPECT_EQ(this->draws()[i].blendMode, k.blends[i]) << k.name << " draw " << i;
		}
		this->root->onMouseCancel(vessa::Key::MouseL);
	}
	// The highlight draws the same image in Add mode. Left that way, other users of the image
	// would be drawn wrongly.
	EXPECT_EQ(((vessaui::Image*)this->button->getImage())->getBlendMode(), vessa::BlendMode::Alpha) << "the blend mode is put back";
}

TEST_F(ImageButtonTest, OnlyImagesOfTheImageClassGetTheHoverHighlight)
{
	// A MinimalImage is drawn once even though the button is hovered with the effect on.
	vessaui::MinimalImage* minimal = new vessaui::MinimalImage(this->texture(8, 8, "m"), "minimal", mrect(0, 0, 8, 8));
	this->dataset->registerImage(minimal);
	this->button->setImageByName("minimal");
	this->moveCursor(inside);
	this->dataset->update(0.0f);
	this->button->draw();
	EXPECT_EQ(this->draws().size(), 1u);
	// Back to an image that can be highlighted, so the single draw below is due to the switch and
	// not to the image class.
	this->button->setImageByName("normal");
	vessaui::setHoverEffectEnabled(false);
	this->dataset->update(0.0f);
	this->recorder->textured.clear();
	this->button->draw();
	EXPECT_EQ(this->draws().size(), 1u) << "no highlight while the hover effect is off";
	vessaui::setHoverEffectEnabled(true);
}

TEST_F(ImageButtonTest, ADisabledImageIsNotFadedTwice)
{
	this->button->setEnabled(false);
	this->dataset->update(0.0f);
	this->button->draw();
	ASSERT_EQ(this->draws().size(), 1u);
	EXPECT_LT(this->draws()[0].color.a, 255) << "the normal image fades while disabled";
	// An image made for the disabled state already shows it, so it is drawn at full alpha, unlike
	// the normal image above.
	this->button->setDisabledImage(this->image("disabled"));
	this->recorder->textured.clear();
	this->button->draw();
	ASSERT_EQ(this->draws().size(), 1u);
	EXPECT_EQ(this->draws()[0].color.a, 255);
	EXPECT_TRUE(this->button->isUseDisabledAlpha()) << "the switch is put back";
}

TEST_F(ImageButtonTest, AClonedButtonIsStillPushed)
{
	this->moveCursor(inside);
	this->down(vessa::Key::MouseL);
	ASSERT_TRUE(this->button->isPushed());
	// Six digits leave the alpha out and it is filled in as FF, which is why the copy reads back
	// "FF0000FF".
	this->button->setProperty("hover_color", "FF0000");
	vessaui::ImageButton* copy = this->button->clone();
	EXPECT_TRUE(copy->isPushed());
	EXPECT_EQ(copy->getProperty("hover_color"), "FF0000FF");
	EXPECT_EQ(copy->getImage(), this->button->getImage());
	// The copy is deleted here by hand; the test never registers it with the dataset.
	delete copy;
	vessaui::ImageButton fresh("fresh");
	EXPECT_EQ(fresh.getProperty("pushed_color"), "FFFFFFFF");
}

TEST_F(ImageButtonTest, TextButtonBackgroundsFollowTheState)
{
	vessaui::TextImageButton* text = this->widget<vessaui::TextImageButton>("text", mrect(300, 100, 50, 30));
	EXPECT_EQ(text->getText(), "TextImageButton: text");
	EXPECT_EQ(text->getProperty("pushed_text_color"), "33333333");
	// The last pair is the alpha: C8 is 200.
	text->setProperty("background_color", "102030C8");
	struct Case
	{
		const char* name;
		std::vector<std::pair<const char*, const char*>> properties;
		bool press;
		vessa::Color background;
	};
	// Properties stay set from row to row. Without a colour for the state, the background keeps
	// its colour and its alpha falls to three quarters, from 200 to 150. In the last row the hover
	// colour is still set, so the pushed colour is seen to win over it.
	const Case cases[] = {
	    {"idle", {}, false, vessa::Color(0x10, 0x20, 0x30, 200)},
	    {"hovered, no colours: darkened", {}, false, vessa::Color(0x10, 0x20, 0x30, 150)},
	    {"pushed, no colours: darkened", {}, true, vessa::Color(0x10, 0x20, 0x30, 150)},
	    {"hovered with a hover colour", {{"hover_color", "40506070"}}, false, vessa::Color(0x40, 0x50, 0x60, 0x70)},
	    {"pushed with a pushed colour", {{"pushed_color", "708090A0"}}, true, vessa::Color(0x70, 0x80, 0x90, 0xA0)},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		for (const auto& [name, value] : c.properties)
		{
			text->setProperty(name, value);
		}
		// Only the first row is idle. The others put the pointer at the centre of the text button,
		// which covers x 300 to 350 and y 100 to 130.
		this->moveCursor(index == 0 ? outside : mvec2(325, 115));
		if (c.press)
		{
			this->down(vessa::Key::MouseL);
		}
		this->dataset->update(0.0f);
		this->recorder->calls.clear();
		text->draw();
		ASSERT_FALSE(this->recorder->calls.empty()) << c.name;
		// The background is the first thing drawn, so the first call is the one to check.
		EXPECT_TRUE(this->recorder->calls[0].filled);
		EXPECT_EQ(this->recorder->calls[0].color, c.background) << c.name;
		// The state colour replaces the background only while drawing, so the property must read
		// as it was set.
		EXPECT_EQ(text->getBackgroundColor(), vessa::Color(0x10, 0x20, 0x30, 200)) << "put back after drawing";
		this->root->onMouseCancel(vessa::Key::MouseL);
		++index;
	}
}

TEST_F(ImageButtonTest, TextButtonTextColoursFollowTheState)
{
	// Text needs a renderer with a font. The global one is swapped for a renderer holding a test
	// font and put back at the end.
	lettra::Renderer* saved = lettra::renderer;
	lettra::renderer = new lettra::Renderer();
	lettra::renderer->registerFont(new support::MonoFont("Mono"));
	vessaui::TextImageButton* text = this->widget<vessaui::TextImageButton>("text", mrect(300, 100, 50, 30));
	text->setText("ab");
	struct Case
	{
		const char* name;
		std::vector<std::pair<const char*, const char*>> properties;
		mvec2 cursor;
		bool press;
		bool enabled;
		vessa::Color color;
	};
	const mvec2 over(325, 115);
	// Here too the properties add up. The pushed row still has the hover colour set, and pushed
	// wins. The disabled row expects alpha 255: a colour chosen for that state is not faded on
	// top.
	const Case cases[] = {
	    {"idle", {}, outside, false, true, vessa::Color(255, 255, 255, 255)},
	    {"hovered, no colour", {}, over, false, true, vessa::Color(255, 255, 255, 255)},
	    {"pushed, no colour: the dim default is not used", {}, over, true, true, vessa::Color(255, 255, 255, 255)},
	    {"hovered", {{"hover_text_color", "FF0000"}}, over, false, true, vessa::Color(255, 0, 0, 255)},
	    {"pushed", {{"pushed_text_color", "00FF00"}}, over, true, true, vessa::Color(0, 255, 0, 255)},
	    {"disabled, not faded again", {{"disabled_text_color", "0000FF"}}, outside, false, false, vessa::Color(0, 0, 255, 255)},
	};
	for (const Case& c : cases)
	{
		for (const auto& [name, value] : c.properties)
		{
			text->setProperty(name, value);
		}
		// The button is enabled for the press and takes the row's value afterwards, before the
		// update.
		text->setEnabled(true);
		this->moveCursor(c.cursor);
		if (c.press)
		{
			this->down(vessa::Key::MouseL);
		}
		text->setEnabled(c.enabled);
		this->dataset->update(0.0f);
		this->recorder->textured.clear();
		text->draw();
		ASSERT_FALSE(this->draws().empty()) << c.name;
		// The last textured draw carries the text, so its colour is the text colour in use.
		EXPECT_EQ(this->draws().back().color, c.color) << c.name;
		this->root->onMouseCancel(vessa::Key::MouseL);
	}
	EXPECT_EQ(text->getTextColor(), vessa::Color(255, 255, 255, 255)) << "put back after drawing";
	delete lettra::renderer;
	lettra::renderer = saved;
}

TEST_F(ImageButtonTest, PropertyNamesMatchWholeAndInTheirCase)
{
	// The three images exist, so a refused row can only be refused for its property name and not
	// for a missing image.
	this->image("hover");
	this->image("pushed");
	this->image("disabled");
	vessaui::TextImageButton* text = this->widget<vessaui::TextImageButton>("text", mrect(300, 100, 50, 30));
	// The return value alone would not show a stray change, so each row also reads a property
	// back. The name is a dstr because two rows contain a zero byte.
	struct Case
	{
		dstr name;
		const char* value;
		bool taken;
		const char* property;
		const char* expected;
	};
	// The near misses are one letter short, one letter long or in another case, and carry a value
	// different from the one already set. If "imag" were taken for "image", the property would
	// read "menu.pushed" and not "menu.hover". The rows build on each other, so their order
	// matters.
	const Case cases[] = {
	    {"image", "hover", true, "image", "menu.hover"},
	    {"Image", "pushed", false, "image", "menu.hover"},
	    {"imag", "pushed", false, "image", "menu.hover"},
	    {"images", "pushed", false, "image", "menu.hover"},
	    {"pushed_image", "pushed", true, "pushed_image", "menu.pushed"},
	    {"pushed_imagE", "hover", false, "pushed_image", "menu.pushed"},
	    {"hover_image", "hover", true, "hover_image", "menu.hover"},
	    {"hover_images", "pushed", false, "hover_image", "menu.hover"},
	    {"disabled_image", "disabled", true, "disabled_image", "menu.disabled"},
	    {"disabled_imag", "hover", false, "disabled_image", "menu.disabled"},
	    {"hover_color", "FF0000", true, "hover_color", "FF0000FF"},
	    {"HOVER_COLOR", "00FF00", false, "hover_color", "FF0000FF"},
	    {"pushed_color", "00FF00", true, "pushed_color", "00FF00FF"},
	    {"disabled_color", "0000FF", true, "disabled_color", "0000FFFF"},
	    {"disabled_colors", "FF0000", false, "disabled_color", "0000FFFF"},
	    {"hover_text_color", "112233", true, "hover_text_color", "112233FF"},
	    {"hover_text_colo", "445566", false, "hover_text_color", "112233FF"},
	    {"pushed_text_color", "445566", true, "pushed_text_color", "445566FF"},
	    {"disabled_text_color", "778899", true, "disabled_text_color", "778899FF"},
	    {"Disabled_text_color", "112233", false, "disabled_text_color", "778899FF"},
	    // A name counts up to its first zero byte, as the string comparison has it.
	    {dstr(std::string("image\0tail", 10)), "pushed", true, "image", "menu.pushed"},
	    {dstr(std::string("imag\0e", 6)), "hover", false, "image", "menu.pushed"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(text->setProperty(c.name, c.value), c.taken) << c.name;
		EXPECT_EQ(text->getProperty(c.property), c.expected) << c.name;
	}
}
