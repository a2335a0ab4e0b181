#include <gtest/gtest.h>

#include <string>

#include "support/Look.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

// The credits as they roll: inside the panel's frame, never drawn over it, centred in the panel.
namespace
{
	const char* const credits = "scene/credits";

	// The band of the picture between the panel's outer edge and the frame's inside along the top
	// (where the rolling text leaves), as window pixels.
	std::vector<unsigned char> topFrame(driver::GameDriver& game, const vessa::Image& picture)
	{
		mrect panel = look::bounds(game.findObject(credits, "panel"));
		mrect inside = look::bounds(game.findObject(credits, "container_credits"));
		mvec2 from = game.viewToWindow(mvec2(inside.x, panel.y));
		mvec2 to = game.viewToWindow(mvec2(inside.x + inside.w, inside.y));
		std::vector<unsigned char> band;
		for (int y = (int)from.y; y < (int)to.y - 1; ++y)
		{
			for (int x = (int)from.x; x < (int)to.x; ++x)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * 4;
				band.insert(band.end(), pixel, pixel + 3);
			}
		}
		return band;
	}
} // namespace

TEST(CreditsScreenTest, TheCreditsRollInsideThePanelsFrameAndCentredInIt)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_navigation"));
		ASSERT_TRUE(game.click("menu/navigation", "button_credits"));
		ASSERT_TRUE(game.waitForScene("Scene::Credits", 600));
		game.step(60);
		// The text's window lies inside the panel, clear of its frame, and the text is centred in it.
		mrect panel = look::bounds(game.findObject(credits, "panel"));
		mrect inside = look::bounds(game.findObject(credits, "container_credits"));
		EXPECT_TRUE(look::inside(inside, mrect(panel.x + 24.0f, panel.y + 24.0f, panel.w - 48.0f, panel.h - 48.0f)));
		auto* text = dynamic_cast<vessaui::Label*>(game.findObject(credits, "credits_text"));
		ASSERT_NE(nullptr, text);
		mrect lines = look::textBounds(text);
		EXPECT_NEAR(panel.x + panel.w * 0.5f, lines.x + lines.w * 0.5f, 2.0f);
		EXPECT_TRUE(look::inside(mrect(lines.x, 0.0f, lines.w, 0.0f), mrect(inside.x, 0.0f, inside.w, 0.0f)));
		std::unique_ptr<vessa::Image> early = look::shoot(game, view, "credits-start");
		ASSERT_NE(nullptr, early);
		const std::vector<unsigned char> clear = topFrame(game, *early);
		// Later the text passes the top: the frame looks just as it did before any text reached it.
		ASSERT_TRUE(game.waitUntil(
		    [&] { return look::textBounds(text).y < inside.y && look::textBounds(text).y + look::textBounds(text).h > inside.y + 100.0f; },
		    "the text at the panel's top", 1800));
		std::unique_ptr<vessa::Image> passing = look::shoot(game, view, "credits-passing");
		ASSERT_NE(nullptr, passing);
		EXPECT_TRUE(clear == topFrame(game, *passing)) << "text drawn over the panel's frame";
	}
}
