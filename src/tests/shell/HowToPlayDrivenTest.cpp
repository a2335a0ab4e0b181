#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "support/GameDriver.h"
#include "support/KeepPicture.h"
#include "vessa/Image.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// How to Play as a player opens it in a level (the pause menu's button): ten sections, each its text
// over a picture of the kitchen, scrolled into view with the mouse wheel and looked at on the screen,
// in both languages, on the default wide window and on a 4:3 one.
namespace
{
	const char* const help = "menu/how_to_play";

	struct Screen
	{
		const char* name;
		const char* resolution;
		const char* language;
		// A word of the first section's text in that language.
		const char* word;
	};

	// The object's derived rectangle in window pixels.
	mrect pixelRect(driver::GameDriver& game, vessaui::Object* object)
	{
		const mrect view = object->getBoundingRect();
		const mvec2 a = game.viewToWindow(mvec2(view.x, view.y));
		const mvec2 b = game.viewToWindow(mvec2(view.x + view.w, view.y + view.h));
		return mrect(a.x, a.y, b.x - a.x, b.y - a.y);
	}

	bool inside(const mrect& inner, const mrect& outer)
	{
		return inner.x >= outer.x - 1.0f && inner.y >= outer.y - 1.0f && inner.x + inner.w <= outer.x + outer.w + 1.0f &&
		       inner.y + inner.h <= outer.y + outer.h + 1.0f;
	}

	// The colours inside the rectangle of the picture, sampled every fourth pixel each way.
	std::set<unsigned int> coloursIn(const vessa::Image& picture, const mrect& rect)
	{
		std::set<unsigned int> colours;
		const int x0 = std::max(0, (int)rect.x + 2), x1 = std::min(picture.width, (int)(rect.x + rect.w) - 2);
		const int y0 = std::max(0, (int)rect.y + 2), y1 = std::min(picture.height, (int)(rect.y + rect.h) - 2);
		for (int y = y0; y < y1; y += 4)
		{
			for (int x = x0; x < x1; x += 4)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * picture.getBpp();
				colours.insert((unsigned int)pixel[0] << 16 | (unsigned int)pixel[1] << 8 | pixel[2]);
			}
		}
		return colours;
	}

	// The mouse over the middle of the scroll area's window, the wheel turned (towards the player: down).
	void wheel(driver::GameDriver& game, float notches)
	{
		const mrect view = game.findObject(help, "scroll_container")->getBoundingRect();
		const mvec2 pixel = game.viewToWindow(mvec2(view.x + view.w * 0.5f, view.y + view.h * 0.5f));
		game.queueMouse(vessa::Window::MouseInputEvent::Type::Move, pixel, vessa::Key::None);
		game.queueMouse(vessa::Window::MouseInputEvent::Type::Scroll, mvec2(0.0f, notches), vessa::Key::None);
		game.step(3);
	}

	void PrintTo(const Screen& screen, std::ostream* out)
	{
		*out << screen.name;
	}

	class HowToPlayScreens : public ::testing::TestWithParam<Screen>
	{
	};
} // namespace

TEST_P(HowToPlayScreens, tenSectionsEachWithItsTextAndAPictureScrollIntoView)
{
	const Screen& screen = GetParam();
	driver::Options options;
	options.config.push_back({"Resolution", screen.resolution});
	options.config.push_back({"DefaultLocalization", screen.language});
	driver::GameDriver game(options);
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst", 3000));
	ASSERT_TRUE(game.click("menu/profile_new_first", "button_ok"));
	ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
	ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
	ASSERT_TRUE(game.click("menu/game/pause", "button_how_to_play"));
	vessaui::Object* area = game.findObject(help, "scroll_container");
	ASSERT_NE(nullptr, area);
	ASSERT_TRUE(game.waitUntil([&] { return area->isDerivedVisible() && !game.findObject(help, "container")->isAnimated(); },
	                           "How to Play open", 300));
	game.step(30);
	auto* first = dynamic_cast<vessaui::LabelBase*>(game.findObject(help, "label_how_to_play_0"));
	ASSERT_NE(nullptr, first);
	EXPECT_NE(std::string::npos, std::string(first->getText().c_str()).find(screen.word)) << first->getText().c_str();

	for (int i = 0; i < 10; ++i)
	{
		SCOPED_TRACE(i);
		const std::string index = std::to_string(i);
		vessaui::Object* image = game.findObject(help, "image_how_to_play_" + index);
		vessaui::Object* label = game.findObject(help, "label_how_to_play_" + index);
		ASSERT_TRUE(image != nullptr && label != nullptr);
		// Down notch by notch until the section's picture is whole in the area's window.
		for (int notch = 0; notch < 80 && !inside(pixelRect(game, image), pixelRect(game, area)); ++notch)
		{
			wheel(game, 1.0f);
		}
		game.step(20);
		const mrect window = pixelRect(game, area);
		const mrect picture = pixelRect(game, image);
		ASSERT_TRUE(inside(picture, window)) << "section " << i << " scrolled into view";
		// The text stands over its picture, within the panel's width.
		const mrect text = pixelRect(game, label);
		EXPECT_LE(text.y + text.h, picture.y + 1.0f);
		EXPECT_GE(text.x, window.x - 1.0f);
		EXPECT_LE(text.x + text.w, window.x + window.w + 1.0f);
		EXPECT_FALSE(dynamic_cast<vessaui::LabelBase*>(label)->getText().empty());

		std::unique_ptr<vessa::Image> shot = game.screenshot();
		ASSERT_NE(nullptr, shot);
		// A picture, not an empty area: the kitchen, its figures and things in many colours; and the
		// panel beside it in few.
		EXPECT_GT(coloursIn(*shot, picture).size(), 40u);
		const float right = picture.x + picture.w;
		const mrect beside(right + 8.0f, picture.y, window.x + window.w - right - 24.0f, picture.h);
		EXPECT_LT(coloursIn(*shot, beside).size(), 8u) << "the plain panel beside it";
		driver::keepPicture(*shot, std::string("how_to_play_") + screen.name + "_" + index);
	}
	EXPECT_EQ(0, game.quitThroughOverlay());
}

INSTANTIATE_TEST_SUITE_P(HowToPlayDriven, HowToPlayScreens,
                         ::testing::Values(Screen{"en_1280x720", "1280\t720", "en", "register"},
                                           Screen{"de_1280x720", "1280\t720", "de", "Kasse"},
                                           Screen{"en_960x720", "960\t720", "en", "register"},
                                           Screen{"de_960x720", "960\t720", "de", "Kasse"}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });
