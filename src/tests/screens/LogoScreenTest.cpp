#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/Look.h"
#include "vessa/Image.h"
#include "vessaui/Object.h"

// The first screen of every start: the maker's logo as its picture was drawn, nothing laid over it.
TEST(LogoScreenTest, TheFirstLogoIsDrawnAsItsPictureWithNothingOverIt)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(game.waitForScene("Scene::Logos", 300));
		vessaui::Object* box = nullptr;
		ASSERT_TRUE(game.waitUntil(
		    [&]
		    {
			    box = game.findObject("scene/logos", "image_16_9");
			    return box != nullptr && box->isDerivedVisible() && box->getDerivedAlpha() == 255;
		    },
		    "the first logo at full view", 300));
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "logo");
		ASSERT_NE(nullptr, picture);
		look::Pixels logo = look::readPng(driver::GameDriver::stagedRunFolder() + "/data/graphics/logos/a_korvanta.png");
		ASSERT_GT(logo.width, 0);
		// The box shows the top 16:9 band of the square picture.
		const float band = (float)(int)((float)logo.height * 0.5625f);
		const mrect drawn = look::bounds(box);
		int compared = 0;
		int unlike = 0;
		for (int j = 1; j < 24; ++j)
		{
			for (int i = 1; i < 40; ++i)
			{
				const mvec2 at = game.viewToWindow(mvec2(drawn.x + drawn.w * i / 40.0f, drawn.y + drawn.h * j / 24.0f));
				if (at.x < 0.0f || at.y < 0.0f || at.x >= (float)picture->width || at.y >= (float)picture->height)
				{
					continue;
				}
				const unsigned char* shown = picture->data + ((size_t)at.y * picture->width + (size_t)at.x) * 4;
				const unsigned char* source = logo.at(logo.width * i / 40, (int)(band * j / 24.0f));
				++compared;
				bool like = true;
				for (int k = 0; k < 3; ++k)
				{
					like = like && std::abs((int)shown[k] - (int)source[k]) <= 40;
				}
				unlike += (like ? 0 : 1);
			}
		}
		ASSERT_GT(compared, 800);
		// Scaling blurs the outlines a little; a screen laid over the logo changes nearly every point.
		EXPECT_LT(unlike, compared / 20) << unlike << " of " << compared << " points unlike the logo's picture";
	}
}
