/*
 * Draws the layers of two screens over a magenta background, takes a screenshot of each and judges
 * it by statistics instead of a reference picture. A case passes when the sampled pixels hold more
 * than 12 distinct colours and the share still showing the clear colour stays within that case's
 * limit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "support/ContentFixture.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessaui/Object.h"

namespace
{
	class ContentDraw : public content::GlContent
	{
	protected:
		// Distinct colours of a screenshot, sampled on a grid, and how much of it is the clear colour.
		static std::pair<int, float> survey(const vessa::Image* shot, const vessa::Color& clear)
		{
			std::set<std::tuple<int, int, int>> colours;
			int cleared = 0;
			int samples = 0;
			for (int y = 4; y < shot->height; y += 8)
			{
				for (int x = 4; x < shot->width; x += 8)
				{
					// Four bytes per pixel and no row padding, so the shot has to be RGBA. In a
					// shot 1280 wide, x = 12 and y = 4 give pixel 5132, which starts at byte
					// 20528.
					const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
					colours.insert({p[0], p[1], p[2]});
					cleared += (p[0] == clear.r && p[1] == clear.g && p[2] == clear.b) ? 1 : 0;
					++samples;
				}
			}
			return {(int)colours.size(), (float)cleared / (float)samples};
		}
	};
} // namespace

TEST_F(ContentDraw, TheTitleAndSettingsScreensDrawTheirArt)
{
	vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::OnDemand);
	this->loadSharedDatasets();
	// An art pixel of exactly this magenta would count as uncovered.
	const vessa::Color clear(255, 0, 255);
	struct Case
	{
		std::vector<const char*> layers;
		float maxCleared;
	};
	// The title screen covers the window; the settings panel covers its left part.
	const Case cases[] = {{{"scene/title", "menu/title"}, 0.01f}, {{"menu/settings"}, 0.8f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.layers.back());
		vessa::renderSystem->clear(clear, false);
		// Layers are drawn in list order, so the menu goes over the scene.
		for (const char* name : c.layers)
		{
			vessaui::Dataset* dataset = this->loadDefinition(name);
			dataset->update(0.0f);
			dataset->getRoot()->draw();
		}
		std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		ASSERT_NE(shot, nullptr);
		auto [colours, cleared] = survey(shot.get(), clear);
		EXPECT_GT(colours, 12) << "flat art still has many colours: edges, shades and text";
		EXPECT_LE(cleared, c.maxCleared);
	}
}
