/*
 * Runs Lua scripts that build a small UI screen, draws it with OpenGL and reads pixels back to see
 * that text and pictures appear inside their objects' rectangles and fade with time. The fixture
 * brings up the text library, the UI and then the Lua binding, and hands scripts a dataset that
 * they load themselves. Each picture needs two steps: update moves the animations on, and frame
 * draws and captures the result. A second test keeps Lua handles past the life of an animator, a
 * node, a texture and an image and checks the errors they give.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bindra/bindra.h"
#include "bindra_vessaui/api.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/LuaCases.h"
#include "support/TempDir.h"
#include "support/UiGlFixture.h"
#include "support/UiTextures.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

using vessa::Color;

namespace
{
	// The root container in ui/screen.gui has the same size, so the two must change together.
	const int screenSize = 128;
	const Color background(10, 20, 30);
	const Color pictureColor(0, 255, 0);

	// The render library's OpenGL back-end, the text library with DejaVu Sans as "Sans", the UI library and
	// then bindra::init, in a fresh working folder; the dataset "screen" exists unloaded and scripts see it
	// as screen.
	class ScriptDrawGlTest : public support::UiGlFixture
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<vessaui::Dataset> screen;

		ScriptDrawGlTest() : UiGlFixture(screenSize, screenSize, "ui script gl test") {}

		void startBelowUi() override
		{
			lettra::init();
			lettrattf::init();
			// Sans is the name the script gives to title.font. The file is read from an absolute
			// system path, so the machine running the test needs this font installed there.
			lettra::renderer->registerFont(
			    new lettrattf::FontTtf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Sans", 20.0f, 1.0f, 24.0f));
		}
		void stopBelowUi() override
		{
			// Fonts go first, while both text libraries are still up; the libraries then close in
			// the reverse order of their start.
			lettra::renderer->destroyAllFonts();
			lettrattf::destroy();
			lettra::destroy();
		}

		void SetUp() override
		{
			UiGlFixture::SetUp();
			// A fatal failure or a skip in the base SetUp returns from that function alone.
			// Without this check the code would go on to use a render system that may not exist.
			if (HasFatalFailure() || IsSkipped())
			{
				return;
			}
			support::writePng("ui/graphics/picture.png", 8, 8, pictureColor);
			// With load_mode on_demand the texture is not read until it is needed for drawing, so
			// a test that wants it loaded must draw a frame first.
			support::TempDir::write("ui/screen.gui", R"(<Screen>
	<Texture filename="graphics/picture" load_mode="on_demand" prefix_images="0"><Image name="pic" rect="0,0,8,8"/></Texture>
	<Container name="root" rect="0,0,128,128"/>
</Screen>)");
			bindra::init("", "");
			this->screen = std::make_unique<vessaui::Dataset>("ui/screen.gui", "screen");
			bindra::pushWeakObject(bindra::L, this->screen.get(), vessaui::api::datasetClass);
			lua_setglobal(bindra::L, "screen");
		}
		void TearDown() override
		{
			this->screen.reset();
			// TearDown also runs after a SetUp that returned early, when bindra::init was not
			// reached. The dataset is released above while the Lua state still exists.
			if (bindra::L != nullptr)
			{
				bindra::destroy();
			}
			UiGlFixture::TearDown();
		}

		// Draws the current state without moving time on, so callers run update first. The screen
		// must already be loaded, because its root is used unchecked. The caller owns the returned
		// image.
		std::unique_ptr<vessa::Image> frame()
		{
			vessa::renderSystem->clear(background, false);
			this->screen->getRoot()->draw();
			return std::unique_ptr<vessa::Image>(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		}

		// White ink of the label in the band above the picture: the count, every pixel inside the label.
		int labelInk(const vessa::Image* shot)
		{
			int ink = 0;
			// Stops at row 60, short of the picture, whose top edge is at 64.
			for (int y = 0; y < 60; ++y)
			{
				for (int x = 0; x < screenSize; ++x)
				{
					Color c = pixel(shot, x, y);
					// White text passes in three channels; the background (10,20,30) and the green
					// picture (0,255,0) do not.
					if (c.r > 128 && c.g > 128 && c.b > 128)
					{
						++ink;
						// The bounds are the label's rectangle 8,4 112x32: x from 8 to 119 and y
						// from 4 to 35.
						EXPECT_TRUE(x >= 8 && x < 120 && y >= 4 && y < 36) << "ink at " << x << "," << y;
					}
				}
			}
			return ink;
		}

		// Runs the script file; on failure the log says why.
		bool runScript(const char* name)
		{
			if (bindra::executeFile(name))
			{
				return true;
			}
			for (const std::string& line : this->log.lines())
			{
				ADD_FAILURE() << line;
			}
			return false;
		}

		void expectCases(std::initializer_list<support::LuaCase> cases) { support::expectLuaCases(bindra::L, cases); }
	};

	// A channel of the picture over the background at that alpha.
	int blended(unsigned char picture, unsigned char under, float alpha)
	{
		// Adding 0.5 before the cast rounds to the nearest integer. Green 255 over 20 at alpha 0.5
		// is 20 + 117.5 + 0.5, which gives 138.
		return (int)(under + (picture - under) * alpha + 0.5f);
	}
} // namespace

TEST_F(ScriptDrawGlTest, AScriptBuildsAScreenWhoseInkAppearsWhereItsObjectsAreAndFadesAsAnimated)
{
	// The 8x8 picture is stretched to 48x48 at 16,64, so it covers x from 16 to 63 and y from 64
	// to 111. The pixel checks below depend on these numbers.
	support::TempDir::write("ui/scene.lua", R"(screen:load()
local root = screen.root
title = screen:createObject('Label', 'title', root)
title.rect = mrect(8, 4, 112, 32)
title.font = 'Sans'
title.text = 'Hello'
title.text_color = 'FFFFFFFF'
title.horz_formatting = 'left'
picture = screen:createObject('ImageBox', 'picture', root)
picture.rect = mrect(16, 64, 48, 48)
picture.image = 'pic'
-- From opaque to transparent in one second.
fade = picture:animateAlpha(255, -255, 1, vessaui.Animator.AnimationFunction.Linear)
)");
	ASSERT_TRUE(runScript("ui/scene.lua"));
	ASSERT_NE(screen->getRoot(), nullptr);
	ASSERT_EQ(screen->getRoot()->getChildObjects().size(), 2);

	struct Step
	{
		float advance;
		float alpha;
	};
	// The advances add up to 0, 0.5 and 0.75 seconds of a one second fade, which leaves alpha at
	// 1, 0.5 and 0.25.
	const Step steps[] = {{0.0f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.25f}};
	for (const Step& step : steps)
	{
		screen->update(step.advance);
		std::unique_ptr<vessa::Image> shot = frame();
		ASSERT_NE(shot, nullptr);
		EXPECT_GT(labelInk(shot.get()), 20) << "after " << step.advance;
		// Points near two opposite corners and in the middle, so a picture that was not stretched
		// over its whole rectangle would be noticed. The tolerance of 6 leaves room for rounding
		// in alpha and blending.
		for (const auto& [x, y] : {std::pair{20, 68}, std::pair{40, 88}, std::pair{60, 108}})
		{
			Color seen = pixel(shot.get(), x, y);
			EXPECT_NEAR(seen.g, blended(pictureColor.g, background.g, step.alpha), 6) << x << "," << y << " at alpha " << step.alpha;
			EXPECT_NEAR(seen.r, blended(pictureColor.r, background.r, step.alpha), 6) << x << "," << y;
			EXPECT_NEAR(seen.b, blended(pictureColor.b, background.b, step.alpha), 6) << x << "," << y;
		}
		EXPECT_EQ(pixel(shot.get(), 70, 88), background) << "right of the picture";
		EXPECT_EQ(pixel(shot.get(), 40, 118), background) << "below the picture";
	}
	expectCases({{"fade:isExpired()", "false"}, {"picture:hasDynamicAnimation()", "true"}});

	// Past the end: the animator is gone, the picture fully faded, the label untouched.
	screen->update(0.3f);
	std::unique_ptr<vessa::Image> last = frame();
	ASSERT_NE(last, nullptr);
	EXPECT_GT(labelInk(last.get()), 20);
	EXPECT_EQ(pixel(last.get(), 40, 88), background);
	expectCases({
	    {"picture.alpha", "0"},
	    {"picture:hasDynamicAnimation()", "false"},
	    {"fade:isExpired()", "error: self-object is NULL"},
	});
}

TEST_F(ScriptDrawGlTest, AScriptKeepingAnExpiredAnimatorADestroyedChildAndAnUnloadedTextureGetsErrors)
{
	// child, keptImage and keptAnimator are globals so that the later cases can still reach them.
	// The 4 in animateX is not a length in seconds: the animator is already gone after the 0.5
	// second update below.
	support::TempDir::write("ui/keep.lua", R"(screen:load()
local root = screen.root
child = screen:createObject('ImageBox', 'child', root)
child.image = 'pic'
keptImage = screen:getImage('pic')
keptAnimator = child:animateX(0, 10, 4)
)");
	ASSERT_TRUE(runScript("ui/keep.lua"));
	// Scripts reach textures only through links; the test hands it over.
	ASSERT_EQ(screen->getTextures().size(), 1);
	// Taking the first entry is enough because the check above found exactly one texture.
	bindra::pushWeakObject(bindra::L, screen->getTextures().begin()->second, vessaui::api::textureClass);
	lua_setglobal(bindra::L, "keptTexture");
	// Drawn once, so the texture is loaded and the image holds it.
	screen->update(0.0f);
	ASSERT_NE(frame(), nullptr);
	expectCases({{"keptTexture:isLoaded()", "true"}, {"keptAnimator:isExpired()", "false"}});

	screen->update(0.5f);
	expectCases({{"keptAnimator:isExpired()", "error: self-object is NULL"}, {"keptAnimator.name", "error: self-object is NULL"}});
	// Passes the node itself where other tests pass a name. Afterwards child fails both as the
	// object of a read and as an argument to a live root, with a different error for each.
	ASSERT_EQ(support::luaRun(bindra::L, "screen:destroyObjects(child)"), "");
	expectCases({{"child.image", "error: self-object is NULL"}, {"screen.root:addChild(child)", "error: passed argument 1"}});
	// Unloading deletes the textures and images but not the dataset, so screen still answers while
	// keptTexture and keptImage fail.
	ASSERT_EQ(support::luaRun(bindra::L, "screen:unload()"), "");
	expectCases({
	    {"keptTexture:isLoaded()", "error: self-object is NULL"},
	    {"keptTexture.filename", "error: self-object is NULL"},
	    {"do keptTexture.filter = 0 end", "error: self-object is NULL"},
	    {"keptImage.w", "error: self-object is NULL"},
	    {"screen:isLoaded()", "false"},
	});
}
