#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dorvik/Random.h"
#include "support/ImageEncoders.h"
#include "support/KeepGlLoaded.h"
#include "support/LogCapture.h"
#include "support/RequireDisplay.h"
#include "support/TempDir.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"

namespace
{
	const int screenWidth = 64;
	const int screenHeight = 64;

	// The library's OpenGL back-end on a hidden window, the particle library on top; skipped (or
	// failed under ./check) without a GL-capable display.
	class ParticleDrawingGlTest : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		support::LogCapture log;
		bool started = false;
		bool particlesStarted = false;

		void SetUp() override
		{
			if (std::getenv("DISPLAY") == nullptr)
			{
				setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			support::keepGlLoaded();
			vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
			this->started = true;
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			if (!vessa::createWindow(screenWidth, screenHeight, false, "particle gl test"))
			{
				OLVENA_SKIP_OR_FAIL("no GL-capable window");
			}
			vessaparticle::init();
			this->particlesStarted = true;
		}
		void TearDown() override
		{
			if (this->particlesStarted)
			{
				vessaparticle::destroy();
			}
			if (this->started)
			{
				vessa::destroy();
			}
		}
	};
} // namespace

TEST_F(ParticleDrawingGlTest, AFireDrawsOnlyWithinItsReachInItsTexturesColour)
{
	// A 2 x 2 orange texture beside the system file.
	support::Bytes pixels;
	for (int i = 0; i < 4; ++i)
	{
		pixels.insert(pixels.end(), {255, 128, 0, 255});
	}
	support::Bytes png = support::encodePng(2, 2, 4, pixels);
	support::TempDir::write("particles/fire.png", std::string(png.begin(), png.end()));
	const char* data = std::getenv("OLVENA_TEST_DATA");
	ASSERT_NE(data, nullptr);
	support::TempDir::write("particles/fire.particle", support::TempDir::read(std::string(data) + "/fire.particle"));

	dorvik::srand(42);
	std::unique_ptr<vessaparticle::System> system(vessaparticle::loadSystem("particles/fire.particle"));
	for (int frame = 0; frame < 20; ++frame)
	{
		system->update(0.05f);
	}
	ASSERT_GT(system->spaces[0]->aliveCount, 10);
	vessa::renderSystem->clear(vessa::Color(0, 0, 0, 255), false);
	system->spaces[0]->draw(mvec2(), vessa::Color::White);
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, screenWidth);

	// The disc of radius 4 at (32, 40), particles rising at most 28 px/s for 0.9 s, quads of at
	// most 3 texture sizes (6 px) across.
	const mrect reach(32 - 4 - 3 - 1, 40 - 4 - 26 - 3 - 1, 16, 4 + 26 + 3 + 4 + 3 + 2);
	int inside = 0;
	int outside = 0;
	int offColour = 0;
	for (int y = 0; y < shot->height; ++y)
	{
		for (int x = 0; x < shot->width; ++x)
		{
			const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
			if (p[0] == 0 && p[1] == 0 && p[2] == 0)
			{
				continue;
			}
			bool in = (x >= reach.x && x < reach.right() && y >= reach.y && y < reach.bottom());
			(in ? inside : outside)++;
			// Orange over black at any alpha: red leads, green about half of it, no blue.
			if (!(p[2] <= 8 && p[1] <= p[0] && p[1] + 16 >= p[0] / 2 && p[1] <= p[0] / 2 + 16))
			{
				++offColour;
			}
		}
	}
	EXPECT_GT(inside, 40);
	EXPECT_EQ(outside, 0);
	EXPECT_EQ(offColour, 0);
}
