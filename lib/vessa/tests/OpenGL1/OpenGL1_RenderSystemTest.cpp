/*
 * Draws through the OpenGL 1 render system into a hidden SDL window with a real GL context, then
 * checks the pixels read back, the lines logged and the counters of the batch, the skipped frames
 * and the scaled copies. The fixture publishes a fresh render system and window in the library's
 * globals, then creates, opens and assigns them in that order. Simple tests read single points
 * through pixel and allow a rounding step. Tests of an optimisation draw one scene with it off and
 * on and want identical bytes. Counter tests submit or present first, because draws wait in a
 * batch.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Exception.h"
#include "rendersystems/OpenGL1/OpenGL1_RenderSystem.h"
#include "rendersystems/OpenGL1/OpenGL1_Texture.h"
#include "support/FakeWindow.h"
#include "support/KeepGlLoaded.h"
#include "support/LogCapture.h"
#include "support/RecordingDelegates.h"
#include "support/RequireDisplay.h"
#include "support/VirtualClock.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Shader.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "windows/SDL2/SDL2_GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
// Picks the heap counter that heapMegabytes uses further down: the sanitizer runtime's own in such
// builds, mallinfo2 from malloc.h in the others.
#define OPENGL1_TEST_ASAN 1
// Declared by hand with C linkage, so no sanitizer header is needed; the runtime linked into these
// builds supplies it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using vessa::BlendMode;
using vessa::Color;
using vessa::ColorMode;
using vessa::Image;
using vessa::RenderOperation;
using vessa::Texture;

namespace
{
	// The SDL back-end's context, recording what the render system asks of it.
	class RecordingGlContext : public vessa::SDL2_GlContext
	{
	public:
		// One copy per prepare call, in call order. The depth fixture's context test expects
		// exactly one entry after setup.
		std::vector<Attributes> prepared;
		std::vector<int> swapIntervals;
		int madeCurrent = 0;
		int swaps = 0;
		// Runs inside swap just before the real one, so a test can look at the render system at
		// that moment. Empty means no call. A hook that captures a test's locals by reference has
		// to be reset before those locals go.
		std::function<void()> onSwap;

		// Records first and forwards afterwards, so the attributes are kept even when the real
		// prepare fails.
		bool prepare(const Attributes& attributes, dstr& error) override
		{
			this->prepared.push_back(attributes);
			return vessa::SDL2_GlContext::prepare(attributes, error);
		}
		bool makeCurrent() override
		{
			++this->madeCurrent;
			return vessa::SDL2_GlContext::makeCurrent();
		}
		void setSwapInterval(int interval) override
		{
			this->swapIntervals.push_back(interval);
			vessa::SDL2_GlContext::setSwapInterval(interval);
		}
		void swap() override
		{
			// Counted before the hook and the real swap, so a hook already finds this swap in the
			// number.
			++this->swaps;
			if (this->onSwap)
			{
				this->onSwap();
			}
			vessa::SDL2_GlContext::swap();
		}
	};

	// A hidden SDL window with nothing but its size, handle and the SDL back-end's GL context.
	class GlTestWindow : public vessa::Window
	{
	public:
		// Owned here: null until open succeeds, destroyed by the destructor.
		SDL_Window* sdlWindow = nullptr;
		RecordingGlContext glContext;
		// What getWidth and getHeight report. Changing them later does not resize the SDL window,
		// which lets a test pretend that the window has grown.
		int width = 64;
		int height = 48;

		// After the render system's create, which sets the attributes the window takes.
		bool open()
		{
			// The OpenGL flag makes SDL choose the window's pixel format from the GL attributes in
			// force at this call, so attributes set later would come too late for it.
			this->sdlWindow = SDL_CreateWindow("gl test", 0, 0, this->width, this->height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			return (this->sdlWindow != nullptr);
		}
		~GlTestWindow() override
		{
			// The context goes first, while the window it belongs to still exists. This also runs
			// when open has failed, so there may be no window at all.
			this->glContext.release();
			if (this->sdlWindow != nullptr)
			{
				SDL_DestroyWindow(this->sdlWindow);
			}
		}
		int getWidth() const override { return this->width; }
		int getHeight() const override { return this->height; }
		void* getBackendId() const override { return this->sdlWindow; }
		// Nothing to do here: the tests present through the render system, whose presentFrame
		// reaches the context's swap.
		void _presentFrame() override {}
		// Lends out a member: the window keeps ownership, so the render system has to be done with
		// the context before the window goes. TearDown keeps to that order.
		vessa::GlContext* getGlContext() override { return &this->glContext; }
	};

	// Gives each test its own render system, window and log. Derived fixtures pick the depth
	// option or another window size by setting the fields in their constructors, which run before
	// SetUp reads them.
	class OpenGL1Test : public ::testing::Test
	{
	protected:
		// Declared first, so it is built before the render system and the window and outlives
		// both.
		support::LogCapture log;
		std::unique_ptr<vessa::OpenGL1_RenderSystem> render;
		std::unique_ptr<GlTestWindow> window;
		// Read once in SetUp, like the two sizes below; changing them in a test body has no effect
		// on a render system that is already created.
		bool depthOption = false;
		int windowWidth = 64;
		int windowHeight = 48;

		void SetUp() override
		{
			support::keepGlLoaded();
			vessa::RenderSystem::Options options;
			// Without V-Sync, tests that present thousands of frames do not wait for the display.
			// The context test expects the swap interval 0 that follows from this.
			options.vSync = false;
			options.depthBuffer = this->depthOption;
			this->render = std::make_unique<vessa::OpenGL1_RenderSystem>();
			// The globals hold plain pointers while the fixture's unique_ptrs own the objects, so
			// TearDown has to clear them again.
			vessa::renderSystem = this->render.get();
			this->window = std::make_unique<GlTestWindow>();
			this->window->width = this->windowWidth;
			this->window->height = this->windowHeight;
			// Must be set before create, which looks for its GL context through this global: the
			// test with a window that offers none sees create fail.
			vessa::window = this->window.get();
			ASSERT_TRUE(this->render->create(options));
			if (!this->window->open())
			{
				// Ends SetUp early on a machine without usable GL. GoogleTest then leaves out the
				// test body but still calls TearDown, which therefore has to cope with a window
				// that was not opened.
				OLVENA_SKIP_OR_FAIL("no GL-capable window: " << SDL_GetError());
			}
			// A context that cannot be had shows up here as an exception; it is turned into the
			// same skip or failure, with the library's message as the reason.
			try
			{
				this->render->assignWindow(this->window.get());
			}
			catch (dorvik::_Exception& e)
			{
				OLVENA_SKIP_OR_FAIL(std::string(e.getMessage()));
			}
		}
		void TearDown() override
		{
			// The render system lets go of its GL objects while the window and its context still
			// exist; only then may the window be reset. Shaders held by a test body's unique_ptr
			// are already gone, since the body's locals end before TearDown.
			this->render->destroy();
			vessa::window = nullptr;
			this->window.reset();
			vessa::renderSystem = nullptr;
			this->render.reset();
		}

		// Reads the whole window back and picks one point, with row 0 at the top. The read-back
		// forces out draws that are still pending, so a test can call it straight after drawing. A
		// failed screenshot records a failure and gives Color::Clear.
		Color pixel(int x, int y)
		{
			std::unique_ptr<Image> shot(this->render->takeScreenshot(Image::Format::RGBA));
			EXPECT_NE(shot, nullptr);
			if (shot == nullptr)
			{
				return Color::Clear;
			}
			// Four bytes a pixel, rows without gaps: point (5, 5) in a window 64 wide starts at
			// byte (5 * 64 + 5) * 4 = 1300. The point is not checked against the size, so callers
			// have to stay inside the window.
			const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
			return Color(p[0], p[1], p[2], p[3]);
		}

		// Draws a rectangle with the current texture, blend mode and colour mode, the whole
		// texture stretched over it. It counts as one render call with six vertices and two
		// triangles, numbers that the statistics and batch tests rely on.
		void quad(float x, float y, float w, float h, Color color)
		{
			// Both triangles run round the same way: top left, top right, bottom left, then top
			// right, bottom right, bottom left.
			vessa::TexturedVertex v[6] = {{x, y, 0, 0, 0},     {x + w, y, 0, 1, 0},     {x, y + h, 0, 0, 1},
			                              {x + w, y, 0, 1, 0}, {x + w, y + h, 0, 1, 1}, {x, y + h, 0, 0, 1}};
			this->render->render(RenderOperation::TriangleList, v, 6, color);
		}
	};

	// The same with the depth-buffer option.
	class OpenGL1DepthTest : public OpenGL1Test
	{
	protected:
		// Set in the constructor, because SetUp copies the option into the render system's options
		// right afterwards.
		OpenGL1DepthTest() { this->depthOption = true; }
	};

	// Values no back-end knows, registered only by the test that needs them.
	struct UnknownBlendMode : BlendMode
	{
		UnknownBlendMode() : BlendMode(dstr("UnknownBlendForTest")) {}
	};
	struct UnknownColorMode : ColorMode
	{
		UnknownColorMode() : ColorMode(dstr("UnknownColorForTest")) {}
	};
	struct UnknownFilter : Texture::Filter
	{
		UnknownFilter() : Texture::Filter(dstr("UnknownFilterForTest")) {}
	};
	struct UnknownAddressMode : Texture::AddressMode
	{
		UnknownAddressMode() : Texture::AddressMode(dstr("UnknownAddressForTest")) {}
	};

	// A rectangle at depth z: with the orthographic projection it lands at depth -2z.
	void depthRect(vessa::RenderSystem* render, float z, Color color)
	{
		// Covers the whole 64 by 48 window. A z of -0.1 lands at depth 0.2 and -0.3 at 0.6, so of
		// the two values used in the depth tests the first is the nearer one.
		vessa::PlainVertex v[4] = {{0, 0, z}, {64, 0, z}, {0, 48, z}, {64, 48, z}};
		render->render(RenderOperation::TriangleStrip, v, 4, color);
	}

	::testing::AssertionResult near(Color actual, Color expected)
	{
		// Alpha is left out of the comparison. Each colour channel may be off by one to allow for
		// rounding to eight bits: an expected 150 accepts 149 to 151.
		int channels[2][3] = {{actual.r, actual.g, actual.b}, {expected.r, expected.g, expected.b}};
		for (int i = 0; i < 3; ++i)
		{
			if (std::abs(channels[0][i] - channels[1][i]) > 1)
			{
				return ::testing::AssertionFailure() << "got " << actual.hex(true) << ", expected " << expected.hex(true);
			}
		}
		return ::testing::AssertionSuccess();
	}
} // namespace

TEST_F(OpenGL1Test, FilledRectangleAndClearWithTopLeftOrigin)
{
	// The second argument asks for the depth buffer to be cleared as well; the tests about depth
	// pass true.
	this->render->clear(Color(10, 20, 30), false);
	this->render->drawFilledRect(mrect(0, 0, 8, 4), Color::Red);
	EXPECT_TRUE(near(this->pixel(1, 1), Color::Red));
	EXPECT_TRUE(near(this->pixel(20, 20), Color(10, 20, 30)));
	// Were the rows upside down, the rectangle would fill rows 44 to 47 and this point would be
	// red.
	EXPECT_TRUE(near(this->pixel(1, 46), Color(10, 20, 30))) << "the rectangle is at the top";
}

// The frame's clear waits for its first draw: a frame that says its opaque pictures cover the window
// never clears, every other one clears before anything reaches the window. A pixel planted before the
// frame where the frame draws nothing tells which.
TEST_F(OpenGL1Test, AHeldFrameClearRunsUnlessTheFrameSaysItCoversTheWindow)
{
	const Color stale(200, 0, 200);
	const Color background(10, 20, 30);
	const mrect whole(0, 0, 64, 48);
	struct Case
	{
		const char* what;
		// Runs between clearFrame and the frame's red rectangle, so it decides what becomes of the
		// held clear.
		std::function<void(vessa::RenderSystem*, GlTestWindow*)> beforeDrawing;
		// Tells which colour to expect at (40, 30), a point outside the small rectangles: the
		// background if the held clear ran, otherwise what stood there before.
		bool cleared;
	};
	const Case cases[] = {
	    {"nothing said", [](vessa::RenderSystem*, GlTestWindow*) {}, true},
	    {"covered", [](vessa::RenderSystem* render, GlTestWindow*) { render->coverViewport(); }, false},
	    {"covered after a first draw",
	     [](vessa::RenderSystem* render, GlTestWindow*)
	     {
		     // This draw already lets the held clear run, so the promise on the next line comes
		     // too late to drop it.
		     render->drawFilledRect(mrect(60, 0, 4, 4), Color::Green);
		     render->coverViewport();
	     },
	     true},
	    {"covered in a viewport smaller than the window",
	     [whole](vessa::RenderSystem* render, GlTestWindow*)
	     {
		     // A quarter of the window is covered here, which says nothing about the rest, so the
		     // clear has to stay. The full viewport is put back for the red rectangle that
		     // follows.
		     render->setViewport(mrect(0, 0, 32, 24));
		     render->coverViewport();
		     render->setViewport(whole);
	     },
	     true},
	    {"covered as the window grows",
	     [](vessa::RenderSystem* render, GlTestWindow* window)
	     {
		     // The window now reports 80 while the viewport is still 64 wide, so a covered
		     // viewport no longer means a covered window. The width is put back before the next
		     // draw.
		     window->width = 80;
		     render->coverViewport();
		     window->width = 64;
	     },
	     true},
	    {"a clear of its own", [](vessa::RenderSystem* render, GlTestWindow*) { render->clear(Color::Blue, false); }, false},
	};
	for (const Case& c : cases)
	{
		// Plants the pixel that tells the cases apart: this colour can be seen later only if the
		// held clear did not run.
		this->render->clear(stale, false);
		this->render->clearFrame(background);
		EXPECT_TRUE(this->render->isFrameClearHeld()) << c.what;
		c.beforeDrawing(this->render.get(), this->window.get());
		this->render->drawFilledRect(mrect(0, 0, 8, 4), Color::Red);
		EXPECT_FALSE(this->render->isFrameClearHeld()) << c.what;
		EXPECT_TRUE(near(this->pixel(1, 1), Color::Red)) << c.what;
		// A clear made by the frame itself takes the place of the held one, so the point is blue
		// there, neither stale nor background.
		const Color left = (std::string(c.what) == "a clear of its own" ? Color::Blue : stale);
		EXPECT_TRUE(near(this->pixel(40, 30), c.cleared ? background : left)) << c.what;
	}
	// A frame that draws nothing still shows its clear, and a render target never takes the window's.
	this->render->clear(stale, false);
	this->render->clearFrame(background);
	EXPECT_TRUE(near(this->pixel(40, 30), background));
	Texture* target = this->render->createTexture(8, 8, Color::Clear, Image::Format::RGBA, Texture::Type::RenderTarget);
	ASSERT_NE(target, nullptr);
	this->render->clear(stale, false);
	this->render->clearFrame(background);
	// The held clear belongs to the window. While the target is set, the green rectangle must not
	// use it up on the target.
	this->render->setRenderTarget(target);
	this->render->drawFilledRect(mrect(0, 0, 8, 8), Color::Green);
	this->render->setRenderTarget(nullptr);
	// Coming after the switch to the target and back, this must no longer drop the clear: the
	// window is expected to show the background.
	this->render->coverViewport();
	EXPECT_TRUE(near(this->pixel(40, 30), background));
	this->render->destroyTexture(target);
}

TEST_F(OpenGL1Test, BlendModesFollowTheirFormulas)
{
	struct Case
	{
		const BlendMode& mode;
		// With a = 0.502, Alpha gives 200 * 0.502 + 100 * 0.498 = 150 in red and 25 + 50 = 75 in
		// green. Add gives 100 + 100 = 200 and 100 + 25 = 125. Subtract takes the weighted source
		// from the destination: red 100 - 100 = 0, green 100 - 25 = 75. Overwrite drops the
		// destination but still weights the source, hence (100, 25, 0).
		Color expected;
	};
	// dst (100, 100, 100), src (200, 50, 0) with alpha 128 (a = 0.502).
	const Case cases[] = {
	    {BlendMode::Alpha, Color(150, 75, 50)},
	    {BlendMode::Add, Color(200, 125, 100)},
	    {BlendMode::Subtract, Color(0, 75, 100)},
	    {BlendMode::Overwrite, Color(100, 25, 0)},
	};
	for (const Case& c : cases)
	{
		// Puts the destination back to 100, since each case blends over what is there.
		this->render->clear(Color(100, 100, 100), false);
		this->render->setBlendMode(c.mode);
		this->render->drawFilledRect(mrect(0, 0, 64, 48), Color(200, 50, 0, 128));
		EXPECT_TRUE(near(this->pixel(10, 10), c.expected)) << c.mode.getName();
	}
}

TEST_F(OpenGL1Test, ColourModesCombineTexelAndColour)
{
	unsigned char texel[4] = {200, 100, 50, 255};
	Texture* texture = this->render->createTexture(1, 1, texel, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	this->render->setTexture(texture);
	// At full alpha this writes the combined colour as it is, so the pixel shows the colour mode's
	// result and nothing of the destination.
	this->render->setBlendMode(BlendMode::Overwrite);
	struct Case
	{
		const ColorMode& mode;
		float factor;
		// Multiply gives 200 * 100 / 255 = 78 in red and 100 * 200 / 255 = 78 in green. AlphaMap
		// takes the colour and ignores the texel's own red, green and blue. Lerp weights the
		// colour with the factor and the texel with the rest: 0.5 gives about (150, 150, 152), and
		// 0 leaves the texel alone.
		Color expected;
	};
	// texel (200, 100, 50), colour (100, 200, 255).
	const Case cases[] = {
	    {ColorMode::Multiply, 1.0f, Color(78, 78, 50)},
	    {ColorMode::AlphaMap, 1.0f, Color(100, 200, 255)},
	    {ColorMode::Lerp, 0.5f, Color(149, 150, 152)},
	    {ColorMode::Lerp, 0.0f, Color(200, 100, 50)},
	};
	for (const Case& c : cases)
	{
		this->render->clear(Color::Black, false);
		this->render->setColorMode(c.mode, c.factor);
		this->quad(0, 0, 64, 48, Color(100, 200, 255));
		EXPECT_TRUE(near(this->pixel(5, 5), c.expected)) << c.mode.getName() << " " << c.factor;
	}
}

TEST_F(OpenGL1Test, TextureFormatsSampleAsTheTableSays)
{
	unsigned char alpha[1] = {128};
	unsigned char grey[1] = {90};
	unsigned char rgb[3] = {10, 20, 30};
	// Blue comes first in this layout, so the bytes 30, 20, 10 have to show as red 10, green 20,
	// blue 30.
	unsigned char bgra[4] = {30, 20, 10, 255};
	struct Case
	{
		const unsigned char* data;
		const Image::Format& format;
		// The Alpha texel puts black at 128 / 255 = 0.502 over white, which leaves 255 * 0.498 =
		// 127. The grey value goes to all three channels, and the other formats show their texel
		// as it is.
		Color expected;
	};
	// Drawn with Alpha blending on white: an Alpha texel is black with its alpha.
	const Case cases[] = {
	    {alpha, Image::Format::Alpha, Color(127, 127, 127)},
	    {grey, Image::Format::Greyscale, Color(90, 90, 90)},
	    {rgb, Image::Format::RGB, Color(10, 20, 30)},
	    {bgra, Image::Format::BGRA, Color(10, 20, 30)},
	};
	for (const Case& c : cases)
	{
		Texture* texture = this->render->createTexture(1, 1, c.data, c.format, Texture::Type::Volatile);
		ASSERT_NE(texture, nullptr) << c.format.getName();
		this->render->clear(Color::White, false);
		this->render->setTexture(texture);
		this->quad(0, 0, 64, 48, Color::White);
		EXPECT_TRUE(near(this->pixel(5, 5), c.expected)) << c.format.getName();
		this->render->destroyTexture(texture);
	}
}

// The four-byte textures get storage of GL's choosing: it must keep all eight bits of every channel, so
// texels one step apart stay one step apart on screen.
TEST_F(OpenGL1Test, FourByteTexturesKeepEveryBitOfTheirChannels)
{
	for (const Image::Format* format : {&Image::Format::RGBA, &Image::Format::RGB})
	{
		SCOPED_TRACE(format->getName());
		int bpp = Image::getFormatBpp(*format);
		// Two texels side by side that differ by one in red, green and blue. A storage format with
		// four or five bits a channel would make them equal.
		std::vector<unsigned char> texels = {100, 150, 200, 255, 101, 151, 201, 255};
		// The same two texels without their alpha bytes, for the three-byte format.
		if (bpp == 3)
		{
			texels = {100, 150, 200, 101, 151, 201};
		}
		Texture* texture = this->render->createTexture(2, 1, texels.data(), *format, Texture::Type::Volatile);
		ASSERT_NE(texture, nullptr);
		// Without interpolation, column 5 shows the left texel and column 60 the right one,
		// unmixed.
		texture->setFilter(Texture::Filter::Nearest);
		this->render->clear(Color::Black, false);
		this->render->setTexture(texture);
		this->quad(0, 0, 64, 48, Color::White);
		Color left = this->pixel(5, 20);
		Color right = this->pixel(60, 20);
		// Compared exactly, not with near: its tolerance of one would let through the very loss
		// this test looks for.
		EXPECT_EQ(right.r - left.r, 1);
		EXPECT_EQ(right.g - left.g, 1);
		EXPECT_EQ(right.b - left.b, 1);
		EXPECT_TRUE(near(left, Color(100, 150, 200)));
		this->render->destroyTexture(texture);
	}
}

TEST_F(OpenGL1Test, PartialWritesChangeOnlyTheirRectangle)
{
	Texture* texture = this->render->createTexture(4, 4, Color::Blue, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	// Keeps the border between the blue and the green half sharp, so both points read an unmixed
	// texel.
	texture->setFilter(Texture::Filter::Nearest);
	// Columns 2 and 3 of four, so the right half. Stretched over the window each texel covers 16
	// by 12 pixels and green begins at x = 32.
	EXPECT_TRUE(texture->fillRect(2, 0, 2, 4, Color::Green));
	this->render->setTexture(texture);
	this->quad(0, 0, 64, 48, Color::White);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Blue));
	EXPECT_TRUE(near(this->pixel(60, 40), Color::Green));
}

TEST_F(OpenGL1Test, LinesAndColouredTriangles)
{
	this->render->clear(Color::Black, false);
	// Vertex colours are packed in the render system's own byte order, so they have to come from
	// this call and not from a fixed number.
	uint32_t red = this->render->getNativeColorUInt(Color::Red);
	// The long side runs from the top right to the bottom left corner. Point (3, 3) lies inside;
	// (60, 44) lies beyond that side and keeps the clear colour.
	vessa::ColoredVertex triangle[3] = {{0, 0, 0, red}, {64, 0, 0, red}, {0, 48, 0, red}};
	this->render->render(RenderOperation::TriangleList, triangle, 3);
	// The half coordinates put the lines on pixel centres: the top edge at y = 30.5 falls into row
	// 30, where the check at x = 45 finds it, outside the red triangle.
	this->render->drawRect(mrect(40.5f, 30.5f, 10, 10), Color::Green);
	EXPECT_TRUE(near(this->pixel(3, 3), Color::Red));
	EXPECT_TRUE(near(this->pixel(60, 44), Color::Black));
	EXPECT_TRUE(near(this->pixel(45, 30), Color::Green)) << "the top edge of the outline";
}

TEST_F(OpenGL1Test, RenderTargetReceivesTheDrawing)
{
	Texture* target = this->render->createTexture(16, 16, Color::Clear, Image::Format::RGBA, Texture::Type::RenderTarget);
	ASSERT_NE(target, nullptr);
	this->render->setRenderTarget(target);
	// Viewport and projection are set to the target's 16 by 16, so one unit is one of its pixels.
	// Both have to go back to the window's size before the target is drawn into the window.
	this->render->setViewport(mrect(0, 0, 16, 16));
	this->render->setOrthoProjection(mrect(0, 0, 16, 16));
	this->render->clear(Color::Blue, false);
	// Rows 0 to 7 of the target. Stretched over the window they become rows 0 to 23, so a target
	// shown upside down would swap the two colours checked below.
	this->render->drawFilledRect(mrect(0, 0, 16, 8), Color::Red);
	this->render->setRenderTarget(nullptr);
	this->render->setViewport(mrect(0, 0, 64, 48));
	this->render->setOrthoProjection(mrect(0, 0, 64, 48));
	target->setFilter(Texture::Filter::Nearest);
	this->render->setTexture(target);
	this->render->clear(Color::Black, false);
	this->quad(0, 0, 64, 48, Color::White);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Red)) << "the top half stays on top";
	EXPECT_TRUE(near(this->pixel(5, 40), Color::Blue));
}

TEST_F(OpenGL1Test, PixelShaderTakesItsColourFromAFloatRegister)
{
	// The uniform's name is what binds it: setConstantsF fills psConstantsF, and the shader reads
	// the second register to show that the index is honoured.
	std::unique_ptr<vessa::PixelShader> shader(this->render->createPixelShader("uniform vec4 psConstantsF[2];\n"
	                                                                           "void main() { gl_FragColor = psConstantsF[1]; }\n"));
	ASSERT_NE(shader, nullptr);
	EXPECT_TRUE(shader->isLoaded());
	// Four floats make a register, and the count passed along is in registers, not floats.
	// Register 1 is (1, 0.5, 0, 1), which shows as (255, 128, 0).
	const float registers[8] = {0, 0, 0, 0, 1.0f, 0.5f, 0.0f, 1.0f};
	shader->setConstantsF(registers, 2);
	this->render->setPixelShader(shader.get());
	this->render->clear(Color::Black, false);
	// The blue given here must not show while the shader is set, since its output ignores the
	// vertex colour.
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color::Blue);
	EXPECT_TRUE(near(this->pixel(5, 5), Color(255, 128, 0)));

	// Registers set while the shader is in use reach it at once.
	const float green[4] = {0, 1.0f, 0, 1.0f};
	const float both[8] = {0, 0, 0, 0, green[0], green[1], green[2], green[3]};
	shader->setConstantsF(both, 2);
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color::Blue);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Green));

	// Without it the fixed-function colour is back.
	this->render->setPixelShader(nullptr);
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color::Blue);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Blue));
}

TEST_F(OpenGL1Test, VertexShaderWithIntegerAndBooleanRegisters)
{
	std::unique_ptr<vessa::VertexShader> shader(
	    this->render->createVertexShader("uniform ivec4 vsConstantsI[1];\n"
	                                     "uniform bool vsConstantsB[2];\n"
	                                     "void main() {\n"
	                                     "  gl_Position = ftransform();\n"
	                                     "  gl_FrontColor = vsConstantsB[1] ? vec4(vsConstantsI[0]) / 255.0 : vec4(1.0);\n"
	                                     "}\n"));
	ASSERT_NE(shader, nullptr);
	// Divided by 255 in the shader, these come back as the colour (10, 200, 30). White on screen
	// would mean that the Boolean register had not arrived.
	const int integers[4] = {10, 200, 30, 255};
	// Each Boolean register reads the first of its four ints.
	const int booleans[8] = {0, 0, 0, 0, 1, 0, 0, 0};
	// Counts are in registers: one integer register from four ints here, two Boolean ones from
	// eight ints on the next line.
	shader->setConstantsI(integers, 1);
	shader->setConstantsB(booleans, 2);
	this->render->setVertexShader(shader.get());
	this->render->clear(Color::Black, false);
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color::Red);
	EXPECT_TRUE(near(this->pixel(5, 5), Color(10, 200, 30)));

	// A shader deleted while set leaves the fixed-function path behind.
	shader.reset();
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color::Red);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Red));
}

TEST_F(OpenGL1Test, ShadersThatDoNotCompileAreRefused)
{
	// Failure to compile is reported by a null pointer and a logged line, not by a shader object
	// with isLoaded false.
	EXPECT_EQ(this->render->createPixelShader("this is not a shader"), nullptr);
	EXPECT_EQ(this->render->createVertexShader("void main() { undeclared = 1; }"), nullptr);
	// The two messages are searched for anywhere in the log, so other lines, such as a compiler's
	// own report, do not disturb the test.
	std::vector<std::string> lines = this->log.lines();
	EXPECT_NE(std::find(lines.begin(), lines.end(), "[vessa] ERROR: Failed to create pixel shader!"), lines.end());
	EXPECT_NE(std::find(lines.begin(), lines.end(), "[vessa] ERROR: Failed to create vertex shader!"), lines.end());
}

TEST_F(OpenGL1Test, UnknownModesWarnAndLeaveTheDeviceAsItWas)
{
	// Static, so the four values are built when this test first runs and then live until the
	// program ends, longer than the render system that has seen them.
	static const UnknownBlendMode blend;
	static const UnknownColorMode color;
	static const UnknownFilter filter;
	static const UnknownAddressMode address;
	this->render->clear(Color(100, 100, 100), false);
	this->render->setBlendMode(BlendMode::Add);
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color(200, 50, 0, 128));
	// Remembers how many lines were there, so that only what the four calls below log is compared.
	size_t before = this->log.lines().size();
	// These calls go to the device functions directly, past setBlendMode and its like, because the
	// fallback for values they do not know is what is under test.
	this->render->_setDeviceBlendMode(blend);
	this->render->_setDeviceColorMode(color, 1.0f, false, false, Color::Green);
	this->render->_setDeviceTextureFilter(filter);
	this->render->_setDeviceTextureAddressMode(address);
	std::vector<std::string> lines = this->log.lines();
	std::vector<std::string> expected = {
	    "[vessa] WARNING: Trying to set unsupported blend mode!",
	    "[vessa] WARNING: Trying to set unsupported color mode!",
	    "[vessa] WARNING: Trying to set unsupported texture filter!",
	    "[vessa] WARNING: Trying to set unsupported texture address mode!",
	};
	// The rest of the log has to equal the list exactly: one warning for each call, in call order,
	// and nothing else.
	EXPECT_EQ(std::vector<std::string>(lines.begin() + (long)before, lines.end()), expected);
	// Add is still in force and the state colour was not touched: red, once more added.
	this->render->clear(Color(100, 100, 100), false);
	this->render->drawFilledRect(mrect(0, 0, 64, 48), Color(200, 50, 0, 128));
	EXPECT_TRUE(near(this->pixel(10, 10), Color(200, 125, 100)));
}

TEST_F(OpenGL1Test, DepthSettingsDoNothingWithoutTheDepthOption)
{
	// Asks for depth testing and writing although the render system was created without a depth
	// buffer. If the request took effect, the nearer red rectangle would win.
	this->render->setDepthBuffer(true, true);
	this->render->clear(Color::Black, true);
	depthRect(this->render.get(), -0.1f, Color::Red);
	depthRect(this->render.get(), -0.3f, Color::Blue);
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Blue)) << "the later rectangle covers the nearer one";
}

TEST_F(OpenGL1DepthTest, DepthTestWriteAndAlphaDiscard)
{
	struct Case
	{
		bool enabled;
		bool write;
		// With test and write, red leaves depth 0.2 and blue at 0.6 fails against it. With the
		// test but no write, the buffer keeps its cleared value and blue passes. Without the test,
		// the later rectangle simply covers the earlier one.
		Color expected;
	};
	// A near red rectangle, then a far blue one over it.
	const Case cases[] = {
	    {true, true, Color::Red},
	    {true, false, Color::Blue},
	    {false, true, Color::Blue},
	};
	for (const Case& c : cases)
	{
		this->render->setDepthBuffer(c.enabled, c.write);
		// The depth has to be cleared even in the case that has writing switched off, although
		// GL's own clear obeys the depth mask. Otherwise the 0.2 left by the first case would
		// still hide the blue rectangle in the second.
		this->render->clear(Color::Black, true);
		depthRect(this->render.get(), -0.1f, Color::Red);
		depthRect(this->render.get(), -0.3f, Color::Blue);
		EXPECT_TRUE(near(this->pixel(5, 5), c.expected)) << c.enabled << c.write;
	}

	// With depth on, fragments of alpha 0 are dropped and leave no depth behind.
	this->render->setDepthBuffer(true, true);
	this->render->clear(Color::Black, true);
	uint32_t clear = this->render->getNativeColorUInt(Color(255, 0, 0, 0));
	vessa::ColoredVertex v[4] = {{0, 0, -0.1f, clear}, {64, 0, -0.1f, clear}, {0, 48, -0.1f, clear}, {64, 48, -0.1f, clear}};
	this->render->render(RenderOperation::TriangleStrip, v, 4);
	depthRect(this->render.get(), -0.3f, Color::Blue);
	// Black here would mean that the unseen rectangle had left depth 0.2 and so hidden the blue
	// one at 0.6.
	EXPECT_TRUE(near(this->pixel(5, 5), Color::Blue));
}

TEST_F(OpenGL1Test, DisplayModesComeFromTheDisplayAndVRamIsNeverNegative)
{
	darray<vessa::RenderSystem::DisplayMode> modes = this->render->getDisplayModes();
	// An assertion that ends the test, since the loop below uses the same index for both lists and
	// relies on equal length and order.
	ASSERT_EQ(modes.size(), SDL_GetNumDisplayModes(0));
	for (int i = 0; i < modes.size(); ++i)
	{
		SDL_DisplayMode mode;
		ASSERT_EQ(SDL_GetDisplayMode(0, i, &mode), 0);
		EXPECT_EQ(modes[i].width, mode.w);
		EXPECT_EQ(modes[i].height, mode.h);
		EXPECT_EQ(modes[i].refreshRate, mode.refresh_rate);
	}
	EXPECT_GE(this->render->getVRam(), 0);
	// Constructed but neither created nor given a window, so it has no context of its own to ask.
	vessa::OpenGL1_RenderSystem unbound;
	EXPECT_EQ(unbound.getVRam(), 0) << "no context, no answer";
}

namespace
{
	// The driver's answers to the next texture creations.
	std::vector<unsigned int> creationErrors;

	// Takes the place of GL's answer after a texture creation. While the script has entries, the
	// next one is returned and the real error is ignored; once it is empty, the real error passes
	// through. A script of one GL_OUT_OF_MEMORY thus fails the first attempt and lets the retry
	// succeed.
	unsigned int scriptedCreationError(unsigned int error)
	{
		if (creationErrors.empty())
		{
			return error;
		}
		unsigned int scripted = creationErrors.front();
		// Each scripted answer serves one attempt, so the script's length decides how many
		// attempts fail.
		creationErrors.erase(creationErrors.begin());
		return scripted;
	}
} // namespace

TEST_F(OpenGL1Test, OutOfMemoryWarnsOnceAndRetriesOnce)
{
	support::RecordingDelegates delegates;
	this->window->setSystemDelegate(&delegates);
	// A global hook that stays in place for later tests in the same process unless it is reset, as
	// happens at the end.
	vessa::detail::glTextureCreationError = scriptedCreationError;
	struct Case
	{
		std::vector<unsigned int> errors;
		bool created;
		size_t warnings;
		// The line to look for in the log; an empty string means that the case does not check one.
		std::string error;
	};
	const Case cases[] = {
	    {{GL_OUT_OF_MEMORY}, true, 1, ""},
	    {{GL_OUT_OF_MEMORY, GL_OUT_OF_MEMORY}, false, 1, "[vessa] ERROR: Failed to create OpenGL texture: Not enough VRAM!"},
	    {{GL_INVALID_VALUE}, false, 0, "[vessa] ERROR: Failed to create OpenGL texture!"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.errors.size());
		creationErrors = c.errors;
		delegates.calls.clear();
		// Start of this case's part of the log, so that an error logged by an earlier case does
		// not count.
		size_t before = this->log.lines().size();
		Texture* texture = this->render->createTexture(4, 4, Color::Red, Image::Format::RGBA, Texture::Type::Volatile);
		// A failed creation may give either a null pointer or a texture that is not loaded; both
		// count as not created.
		EXPECT_EQ(texture != nullptr && texture->isLoaded(), c.created);
		// One warning even when both attempts run out of memory, and none for another error, which
		// must not be treated as a lack of memory.
		EXPECT_EQ(std::count(delegates.calls.begin(), delegates.calls.end(), "onLowMemoryWarning()"), (long)c.warnings);
		std::vector<std::string> lines = this->log.lines();
		if (!c.error.empty())
		{
			EXPECT_NE(std::find(lines.begin() + (long)before, lines.end(), c.error), lines.end());
		}
		if (texture != nullptr)
		{
			this->render->destroyTexture(texture);
		}
	}
	vessa::detail::glTextureCreationError = nullptr;
	// The delegate is a local of this test, so the window has to forget it before the test ends.
	this->window->setSystemDelegate(nullptr);
}

namespace
{
	// A scene of many small draws with every kind of state change between them: textures,
	// blend and colour modes, colours, matrices, vertex layouts and primitive kinds.
	void drawMixedScene(vessa::OpenGL1_RenderSystem* render, Texture* first, Texture* second)
	{
		// Starts from a cleared window, so that two runs of the scene can be compared byte for
		// byte.
		render->clear(Color(20, 40, 60), false);
		for (int i = 0; i < 60; ++i)
		{
			float x = (float)((i * 7) % 58);
			float y = (float)((i * 5) % 42);
			// The state changes run on different periods (13, 17, 7 and 11), so they seldom fall
			// together and the scene goes through many combinations. Between changes there are
			// runs of equal state that can share a submission.
			render->setTexture(i % 13 < 9 ? first : second);
			render->setBlendMode(i % 17 < 12 ? BlendMode::Alpha : BlendMode::Add);
			// Turned quads as strips: half of their triangles have GL's swapped corner order.
			float c = std::cos((float)i * 0.3f);
			float s = std::sin((float)i * 0.3f);
			vessa::TexturedVertex strip[4] = {{x, y, 0, 0, 0},
			                                  {x + 6 * c, y + 6 * s, 0, 1, 0},
			                                  {x - 6 * s, y + 6 * c, 0, 0, 1},
			                                  {x + 6 * c - 6 * s, y + 6 * s + 6 * c, 0, 1, 1}};
			// Overlapping neighbours of equal state: their order within one submission counts.
			for (int k = 0; k < 3; ++k)
			{
				// The alpha is 120, 180 or 240 by turns. As no square is fully opaque, a wrong
				// order among the overlapping ones changes the pixels.
				render->render(RenderOperation::TriangleStrip, strip, 4, Color(255, 255, 255, (unsigned char)(120 + i % 3 * 60)));
				for (vessa::TexturedVertex& corner : strip)
				{
					// Moves the square by a quarter of its side, so that it overlaps the one
					// before.
					corner.x += 1.5f;
				}
			}
			if (i % 4 == 0)
			{
				uint32_t a = render->getNativeColorUInt(Color(255, 0, 0, 160));
				uint32_t b = render->getNativeColorUInt(Color(0, 255, 0, 160));
				// Five corners make three triangles. The last corner does not lead back to the
				// first edge, so one side of the square stays open.
				vessa::ColoredVertex fan[5] = {
				    {x + 3, y + 3, 0, a}, {x, y, 0, b}, {x + 6, y, 0, a}, {x + 6, y + 6, 0, b}, {x, y + 6, 0, a}};
				render->render(RenderOperation::TriangleFan, fan, 5);
			}
			if (i % 5 == 0)
			{
				// Line and point coordinates end in one half, the pixel centres, which keeps
				// rounding from choosing between two pixels.
				vessa::PlainVertex line[4] = {
				    {x + 0.5f, y + 0.5f, 0}, {x + 9.5f, y + 2.5f, 0}, {x + 4.5f, y + 8.5f, 0}, {x + 0.5f, y + 0.5f, 0}};
				render->render(RenderOperation::LineStrip, line, 4, Color::Yellow);
				vessa::PlainVertex points[2] = {{x + 2.5f, y + 4.5f, 0}, {x + 7.5f, y + 1.5f, 0}};
				render->render(RenderOperation::PointList, points, 2, Color::Cyan);
			}
			if (i % 7 == 0)
			{
				mivra::Matrix4 shifted;
				// Elements 12 and 13 hold the translation: one pixel to the right and two down. It
				// stays in force until the turn where i % 7 is 3, so some draws after this one are
				// shifted too.
				shifted[12] = 1.0f;
				shifted[13] = 2.0f;
				render->setModelviewMatrix(shifted);
			}
			else if (i % 7 == 3)
			{
				render->setModelviewMatrix(mivra::Matrix4());
			}
			if (i % 11 == 0)
			{
				render->setColorMode(ColorMode::Lerp, 0.5f);
			}
			else if (i % 11 == 6)
			{
				render->setColorMode(ColorMode::Multiply);
			}
			uint32_t tint = render->getNativeColorUInt(Color(200, 150, 255, 200));
			vessa::ColoredTexturedVertex list[6] = {{x + 1, y + 1, 0, tint, 0, 0}, {x + 4, y + 1, 0, tint, 1, 0},
			                                        {x + 1, y + 4, 0, tint, 0, 1}, {x + 4, y + 1, 0, tint, 1, 0},
			                                        {x + 4, y + 4, 0, tint, 1, 1}, {x + 1, y + 4, 0, tint, 0, 1}};
			render->render(RenderOperation::TriangleList, list, 6);
			render->drawFilledRect(mrect(x + 2, y + 3, 2, 2), Color(0, 0, 255, 100));
		}
		// Leaves matrix and colour mode as the next run expects to find them. Texture and blend
		// mode need no reset, since the loop sets both at the start of each turn.
		render->setModelviewMatrix(mivra::Matrix4());
		render->setColorMode(ColorMode::Multiply);
	}

	// The window's bytes, four a pixel. It is empty when the read-back fails, so callers check for
	// that first: two failed screenshots would compare as equal.
	std::vector<unsigned char> screenshot(vessa::RenderSystem* render)
	{
		std::unique_ptr<Image> shot(render->takeScreenshot(Image::Format::RGBA));
		if (shot == nullptr)
		{
			return {};
		}
		return std::vector<unsigned char>(shot->data, shot->data + (size_t)shot->width * shot->height * 4);
	}

	// Where two screenshots first differ, for the failure message.
	std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width)
	{
		for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
		{
			if (a[i] != b[i])
			{
				// Four bytes a pixel: byte 1300 is pixel 325, which at width 64 is (5, 5).
				size_t pixel = i / 4;
				return "pixel (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + ")";
			}
		}
		return "size " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
	}
} // namespace

TEST_F(OpenGL1Test, BatchedDrawsGiveThePixelsOfOneSubmissionPerDraw)
{
	// Three of the four texels are translucent, so blending makes the order of overlapping draws
	// visible.
	const unsigned char checker[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 200, 255, 255, 255, 60};
	Texture* first = this->render->createTexture(2, 2, checker, Image::Format::RGBA, Texture::Type::Managed);
	Texture* second = this->render->createTexture(1, 1, Color(90, 200, 30, 220), Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);

	// The reference run: one submission per draw.
	this->render->_setBatching(false);
	int64_t before = this->render->_getBatch().getSubmissions();
	drawMixedScene(this->render.get(), first, second);
	std::vector<unsigned char> reference = screenshot(this->render.get());
	// Read after the screenshot, which has forced out whatever was still pending, so the count
	// covers the whole scene. The batched run below is counted in the same way.
	int64_t unbatched = this->render->_getBatch().getSubmissions() - before;

	this->render->_setBatching(true);
	before = this->render->_getBatch().getSubmissions();
	drawMixedScene(this->render.get(), first, second);
	std::vector<unsigned char> batched = screenshot(this->render.get());
	int64_t submissions = this->render->_getBatch().getSubmissions() - before;

	ASSERT_FALSE(reference.empty());
	// Exact equality, without the rounding that near allows: grouping draws must not change a
	// single byte.
	EXPECT_TRUE(batched == reference) << "first difference at " << firstDifference(batched, reference, this->window->width);
	EXPECT_LT(submissions, unbatched) << "equal-state neighbours share a submission";
}

namespace
{
	// Turned, overlapping textured squares, every third tinted, the rest white: with the colour
	// of the state or, for vertexColours, the same colour in every vertex.
	void drawTintedAndUntinted(vessa::OpenGL1_RenderSystem* render, Texture* texture, bool vertexColours)
	{
		render->clear(Color(20, 40, 60), false);
		render->setTexture(texture);
		for (int i = 0; i < 80; ++i)
		{
			// The fractions 0.3 and 0.6 and the turning put edges between pixel centres, where a
			// difference in the vertices sent would show first.
			float x = (float)((i * 7) % 54) + 0.3f;
			float y = (float)((i * 5) % 38) + 0.6f;
			float c = std::cos((float)i * 0.37f) * 9.0f;
			float s = std::sin((float)i * 0.37f) * 9.0f;
			// Position and texture coordinates of the four corners in strip order, shared by both
			// branches below so that nothing but the way the colour travels can differ.
			const float corners[4][4] = {{x, y, 0, 0}, {x + c, y + s, 1, 0}, {x - s, y + c, 0, 1}, {x + c - s, y + s + c, 1, 1}};
			render->setBlendMode(i % 10 < 7 ? BlendMode::Alpha : BlendMode::Add);
			Color color = (i % 3 == 0 ? Color(200, 150, 255, 200) : Color::White);
			// The two branches describe the same picture: the packed colour in each vertex, or one
			// colour for the whole draw. The test below compares their bytes.
			if (vertexColours)
			{
				uint32_t native = render->getNativeColorUInt(color);
				vessa::ColoredTexturedVertex v[4];
				for (int k = 0; k < 4; ++k)
				{
					v[k] = {corners[k][0], corners[k][1], 0, native, corners[k][2], corners[k][3]};
				}
				render->render(RenderOperation::TriangleStrip, v, 4);
			}
			else
			{
				vessa::TexturedVertex v[4];
				for (int k = 0; k < 4; ++k)
				{
					v[k] = {corners[k][0], corners[k][1], 0, corners[k][2], corners[k][3]};
				}
				render->render(RenderOperation::TriangleStrip, v, 4, color);
			}
		}
	}
} // namespace

TEST_F(OpenGL1Test, UntintedTexturedDrawsMatchTheSameDrawsWithWhiteVertexColours)
{
	const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 200, 250, 240, 230, 60};
	Texture* texture = this->render->createTexture(2, 2, texels, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	texture->setFilter(Texture::Filter::Linear);
	// Run in both modes, because batched and single submissions may pass the colour on in
	// different ways.
	for (bool batching : {true, false})
	{
		this->render->_setBatching(batching);
		drawTintedAndUntinted(this->render.get(), texture, true);
		std::vector<unsigned char> reference = screenshot(this->render.get());
		drawTintedAndUntinted(this->render.get(), texture, false);
		std::vector<unsigned char> stateColour = screenshot(this->render.get());
		ASSERT_FALSE(reference.empty());
		EXPECT_TRUE(stateColour == reference) << "batching " << batching << ", first difference at "
		                                      << firstDifference(stateColour, reference, this->window->width);
	}
	// Batching is the state the other tests start from. The loop ended with it off, so it is put
	// back.
	this->render->_setBatching(true);
	this->render->destroyTexture(texture);
}

TEST_F(OpenGL1Test, LongFramesAreHandedToGlInPartsAndEachFrameCountsAfresh)
{
	struct Case
	{
		int frames;
		int squaresPerFrame;
		// 100 squares are 400 vertices and wait for the swap; 3,000 are 12,000 and have to go out
		// before it. The third case also adds up to 12,000, but in frames of 4,000: a count
		// carried across the swap would flush there.
		bool flushed;
	};
	// Four vertices a square; the swap ends each frame.
	const Case cases[] = {
	    {1, 100, false},
	    {1, 3000, true},
	    {3, 1000, false},
	};
	for (const Case& c : cases)
	{
		// Ends whatever frame is open, so that its vertices do not count towards the first frame
		// measured.
		this->render->presentFrame();
		int64_t before = this->render->_getBatch().getFlushes();
		for (int frame = 0; frame < c.frames; ++frame)
		{
			for (int i = 0; i < c.squaresPerFrame; ++i)
			{
				float x = (float)(i % 60);
				vessa::TexturedVertex v[4] = {{x, 2, 0, 0, 0}, {x + 2, 2, 0, 1, 0}, {x, 4, 0, 0, 1}, {x + 2, 4, 0, 1, 1}};
				this->render->render(RenderOperation::TriangleStrip, v, 4, Color::White);
			}
			this->render->presentFrame();
		}
		// The flush counter must not move for the frames that fit, so the flush that a swap brings
		// with it is not part of it.
		EXPECT_EQ(this->render->_getBatch().getFlushes() > before, c.flushed) << c.frames << " x " << c.squaresPerFrame;
	}
}

TEST_F(OpenGL1Test, StatisticsCountTheCallsMadeNotTheSubmissions)
{
	// Starts a new frame, so the counters below hold this test's calls alone.
	this->render->presentFrame();
	int64_t before = this->render->_getBatch().getSubmissions();
	for (int i = 0; i < 50; ++i)
	{
		this->quad((float)i, 0, 4, 4, Color::White);
		this->render->drawFilledRect(mrect((float)i, 10, 4, 4), Color::White);
	}
	EXPECT_EQ(this->render->getRenderCalls(), 100);
	// A quad has six vertices and a filled rectangle four, so 300 + 200 = 500; both have two
	// triangles, so 200 together. The numbers are read in mid-frame and have to be right whether
	// or not the draws have been submitted.
	EXPECT_EQ(this->render->getVertexCount(), 50 * 6 + 50 * 4);
	EXPECT_EQ(this->render->getTriangleCount(), 50 * 2 + 50 * 2);
	this->render->presentFrame();
	EXPECT_EQ(this->render->getLastFrameRenderCalls(), 100);
	EXPECT_EQ(this->render->getLastFrameTriangleCount(), 200);
	// The present moves the numbers to the last frame's and starts again from zero.
	EXPECT_EQ(this->render->getRenderCalls(), 0);
	// Textured and plain draws alternate, so each is its own submission; the frame's end sent them all.
	EXPECT_EQ(this->render->_getBatch().getSubmissions() - before, 100);
	EXPECT_FALSE(this->render->_getBatch().isPending());
}

TEST_F(OpenGL1Test, EachStateChangeAndReadBackSubmitsThePendingDraws)
{
	Texture* red = this->render->createTexture(1, 1, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	Texture* green = this->render->createTexture(1, 1, Color::Green, Image::Format::RGBA, Texture::Type::Managed);
	Texture* target = this->render->createTexture(8, 8, Color::Clear, Image::Format::RGBA, Texture::Type::RenderTarget);
	ASSERT_NE(red, nullptr);
	ASSERT_NE(green, nullptr);
	ASSERT_NE(target, nullptr);
	std::unique_ptr<vessa::PixelShader> shader(this->render->createPixelShader("void main() { gl_FragColor = vec4(1.0); }\n"));
	ASSERT_NE(shader, nullptr);
	vessa::OpenGL1_RenderSystem* render = this->render.get();
	// The frame after a present is held back whole; here each draw goes to the batch as it comes.
	render->_setRepeatedFramesSkipped(false);
	mivra::Matrix4 shifted;
	shifted[12] = 3.0f;
	struct Case
	{
		std::string name;
		std::function<void()> action;
		// Whether the action has to send the pending quad first. Writing to the red texture does,
		// because that quad samples it; writing to the green one, which the pending quad does not
		// use, must not.
		bool submits;
	};
	const std::vector<Case> cases = {
	    {"nothing", [] {}, false},
	    {"the same texture again", [&] { render->setTexture(red); }, false},
	    {"the same matrix again", [&] { render->setModelviewMatrix(render->getModelviewMatrix()); }, false},
	    {"another texture", [&] { render->setTexture(green); }, true},
	    {"blend mode", [&] { render->setBlendMode(BlendMode::Add); }, true},
	    {"colour mode", [&] { render->setColorMode(ColorMode::Lerp, 0.5f); }, true},
	    {"model-view matrix", [&] { render->setModelviewMatrix(shifted); }, true},
	    {"projection", [&] { render->setOrthoProjection(mrect(0, 0, 32, 24)); }, true},
	    {"viewport", [&] { render->setViewport(mrect(0, 0, 32, 24)); }, true},
	    {"clear", [&] { render->clear(Color::Black, false); }, true},
	    {"screenshot", [&] { delete render->takeScreenshot(Image::Format::RGBA); }, true},
	    {"render target",
	     [&]
	     {
		     // Two switches but one submission: by the second nothing is pending any more. The
		     // pixel shader case works the same way.
		     render->setRenderTarget(target);
		     render->setRenderTarget(nullptr);
	     },
	     true},
	    {"update of the texture drawn", [&] { red->fillRect(0, 0, 1, 1, Color::Red); }, true},
	    {"update of another texture", [&] { green->fillRect(0, 0, 1, 1, Color::Green); }, false},
	    {"pixel shader",
	     [&]
	     {
		     render->setPixelShader(shader.get());
		     render->setPixelShader(nullptr);
	     },
	     true},
	    {"end of frame", [&] { render->presentFrame(); }, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Puts back whatever the last action changed. Without this, setting the blend mode to Add
		// or the texture to green might be no change at all and would prove nothing.
		render->setTexture(red);
		render->setBlendMode(BlendMode::Alpha);
		render->setColorMode(ColorMode::Multiply);
		render->setModelviewMatrix(mivra::Matrix4());
		render->setViewport(mrect(0, 0, 64, 48));
		render->setOrthoProjection(mrect(0, 0, 64, 48));
		this->quad(0, 0, 4, 4, Color::White);
		// Sends the first quad and with it the state just set, so that the count below sees the
		// action and not this setup.
		render->_submitBatch();
		int64_t before = render->_getBatch().getSubmissions();
		this->quad(0, 0, 4, 4, Color::White);
		c.action();
		this->quad(8, 0, 4, 4, Color::White);
		EXPECT_EQ(render->_getBatch().getSubmissions() - before, c.submits ? 1 : 0);
		// A quad has six vertices. If the action submitted, the second quad waits alone with 6; if
		// not, both wait together with 12.
		EXPECT_EQ(render->_getBatch().getPendingVertexCount(), c.submits ? 6 : 12);
		render->_submitBatch();
	}
}

TEST_F(OpenGL1Test, ChangingADrawnTexturePixelsOrStorageLeavesTheDrawsBeforeAsTheyWere)
{
	struct Case
	{
		std::string name;
		// Takes the pointer by reference, so that the case that destroys the texture can null it
		// and the clean-up below does not destroy it a second time.
		std::function<void(vessa::RenderSystem*, Texture*&)> change;
	};
	const Case cases[] = {
	    {"write", [](vessa::RenderSystem*, Texture*& texture) { texture->fillRect(0, 0, 1, 1, Color::Green); }},
	    // A user lock holds the upload back until unlock.
	    {"lock, write, unlock",
	     [](vessa::RenderSystem*, Texture*& texture)
	     {
		     texture->lock();
		     texture->fillRect(0, 0, 1, 1, Color::Green);
		     texture->unlock();
	     }},
	    {"destroy",
	     [](vessa::RenderSystem* render, Texture*& texture)
	     {
		     render->destroyTexture(texture);
		     texture = nullptr;
	     }},
	    // Another texture's creation binds it for a moment; the draws keep theirs.
	    {"create another", [](vessa::RenderSystem* render, Texture*&)
	     { render->createTexture(2, 2, Color::Green, Image::Format::RGBA, Texture::Type::Volatile); }},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Texture* texture = this->render->createTexture(1, 1, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
		ASSERT_NE(texture, nullptr);
		this->render->clear(Color::Black, false);
		this->render->setTexture(texture);
		this->quad(0, 0, 16, 16, Color::White);
		c.change(this->render.get(), texture);
		// The quad was drawn while the texture was red, so it stays red whatever the change did,
		// even if GL had not yet received the quad by then.
		EXPECT_TRUE(near(this->pixel(5, 5), Color::Red));
		this->render->setTexture(nullptr);
		if (texture != nullptr)
		{
			this->render->destroyTexture(texture);
		}
	}
}

TEST_F(OpenGL1DepthTest, TheWindowLayersContextIsPreparedMadeCurrentAndSwappedAfterThePendingDraws)
{
	const RecordingGlContext& context = this->window->glContext;
	// Ends the test unless there is exactly one entry, since the next lines read the first.
	ASSERT_EQ(context.prepared.size(), 1u);
	EXPECT_TRUE(context.prepared[0].depthBuffer);
	EXPECT_TRUE(context.prepared[0].compatibilityProfile);
	EXPECT_EQ(context.madeCurrent, 1);
	EXPECT_EQ(context.swapIntervals, std::vector<int>{0}) << "V-Sync off";

	// Starts as true, so that the check below also fails if the hook did not run at all.
	bool pendingAtSwap = true;
	// Asks at the moment of the swap: a batch still pending then would miss the picture being
	// shown.
	this->window->glContext.onSwap = [&] { pendingAtSwap = this->render->_getBatch().isPending(); };
	int swaps = context.swaps;
	this->quad(0, 0, 8, 8, Color::White);
	this->render->presentFrame();
	EXPECT_EQ(context.swaps, swaps + 1);
	EXPECT_FALSE(pendingAtSwap);
	// The hook refers to a local of this test and must not outlive it, as TearDown still works
	// with the same context.
	this->window->glContext.onSwap = nullptr;
}

TEST(OpenGL1ContextTest, AWindowLayerWithoutAContextLeavesTheRenderSystemUncreated)
{
	support::LogCapture log;
	// Offers no GL context, which create has to report with false and a logged line.
	support::FakeWindow window;
	vessa::window = &window;
	vessa::OpenGL1_RenderSystem render;
	EXPECT_FALSE(render.create(vessa::RenderSystem::Options()));
	// Cleared before the local window goes out of scope, so the global does not keep pointing at
	// it.
	vessa::window = nullptr;
	std::vector<std::string> lines = log.lines();
	EXPECT_NE(
	    std::find(lines.begin(), lines.end(), "[vessa] ERROR: Unable to create OpenGL object! The window system offers no OpenGL context."),
	    lines.end());
}

namespace
{
	// The heap in use by the process (the driver's included), in MB: AddressSanitizer's own count in
	// sanitizer builds, whose quarantine keeps freed blocks resident, else glibc's.
	long heapMegabytes()
	{
#ifdef OPENGL1_TEST_ASAN
		// Shifting by 20 turns bytes into whole megabytes, rounded down.
		return (long)(__sanitizer_get_current_allocated_bytes() >> 20);
#else
		struct mallinfo2 info = mallinfo2();
		// Blocks in use from the heap plus those mapped on their own, which glibc counts apart.
		// Freed memory that the allocator keeps for itself does not count as growth.
		return (long)((info.uordblks + info.hblkhd) >> 20);
#endif
	}
} // namespace

// A swap that shows nothing (the off-screen driver's surface) need not flush: without the present's
// own flush, llvmpipe keeps binning frame after frame and its memory grows with every frame presented.
TEST_F(OpenGL1Test, EveryPresentedFrameReachesTheDeviceWhateverTheSwapDoes)
{
	auto drawFrames = [this](int frames)
	{
		for (int frame = 0; frame < frames; ++frame)
		{
			this->render->clear(Color::Black, false);
			for (int i = 0; i < 100; ++i)
			{
				float x = (float)(i % 60);
				float y = (float)(i % 44);
				vessa::PlainVertex v[4] = {{x, y, 0}, {x + 3, y, 0}, {x, y + 3, 0}, {x + 3, y + 3, 0}};
				this->render->render(RenderOperation::TriangleStrip, v, 4, Color::Red);
			}
			this->render->presentFrame();
		}
	};
	// Lets caches and driver buffers reach their working size first, so they are not taken for
	// growth.
	drawFrames(50);
	long before = heapMegabytes();
	drawFrames(2000);
	long grown = heapMegabytes() - before;
	// 16 MB over 2,000 frames is about 8 KB a frame: room for noise, but not for a driver that
	// keeps the frames' commands.
	EXPECT_LT(grown, 16) << "MB after 2,000 frames";
}

namespace
{
	// Overlapping, turned and scaled squares with linear filtering: opaque and translucent textures,
	// full and partial colour alpha, in the state or in the vertices, in every blend mode.
	void drawOpaqueAndTranslucent(vessa::OpenGL1_RenderSystem* render, const std::vector<Texture*>& textures)
	{
		// The clear has a partial alpha too, so a draw that handles the target's alpha differently
		// leaves a trace there.
		render->clear(Color(20, 40, 60, 90), false);
		const BlendMode* modes[] = {&BlendMode::Alpha, &BlendMode::Overwrite, &BlendMode::Alpha, &BlendMode::Add, &BlendMode::Subtract};
		for (int i = 0; i < 90; ++i)
		{
			// The negative offsets push some squares over the left and top edges, so clipped ones
			// are compared as well.
			float x = (float)((i * 11) % 56) - 3.7f;
			float y = (float)((i * 7) % 40) - 2.2f;
			float size = 5.0f + (float)(i % 6) * 4.0f;
			float c = std::cos((float)i * 0.41f) * size;
			float s = std::sin((float)i * 0.41f) * size;
			const float corners[4][4] = {{x, y, 0, 0}, {x + c, y + s, 1, 0}, {x - s, y + c, 0, 1}, {x + c - s, y + s + c, 1, 1}};
			// One draw in seven has no texture; the others go through the given textures in turn.
			render->setTexture(i % 7 == 6 ? nullptr : textures[(size_t)i % textures.size()]);
			render->setBlendMode(*modes[i % 5]);
			// Of four draws in a row, two are white, one is tinted with full alpha and one has
			// alpha 170, so both kinds meet every blend mode and texture.
			Color color = (i % 4 == 3 ? Color(230, 120, 255, 170) : (i % 4 == 2 ? Color(90, 255, 200) : Color::White));
			if (i % 3 == 0)
			{
				uint32_t native = render->getNativeColorUInt(color);
				vessa::ColoredTexturedVertex v[4];
				for (int k = 0; k < 4; ++k)
				{
					v[k] = {corners[k][0], corners[k][1], 0, native, corners[k][2], corners[k][3]};
				}
				render->render(RenderOperation::TriangleStrip, v, 4);
			}
			else
			{
				vessa::TexturedVertex v[4];
				for (int k = 0; k < 4; ++k)
				{
					v[k] = {corners[k][0], corners[k][1], 0, corners[k][2], corners[k][3]};
				}
				render->render(RenderOperation::TriangleStrip, v, 4, color);
			}
			if (i % 9 == 0)
			{
				render->drawFilledRect(mrect(x, y, size, size * 0.5f), i % 2 == 0 ? Color(250, 200, 10) : Color(250, 200, 10, 100));
			}
		}
	}

	// The pixels of a render-target texture, alpha included.
	std::vector<unsigned char> targetPixels(Texture* target)
	{
		std::vector<unsigned char> pixels;
		// Reads the texture back from the device. If that fails, the result stays empty, which the
		// callers check with an assertion.
		Texture::Lock lock = target->_tryLockAll();
		if (!lock.failed && lock.data != nullptr)
		{
			// Copied while the lock is held, because the data pointer is good only until the
			// unlock.
			pixels.assign(lock.data, lock.data + Image::getByteSize(lock.dataWidth, lock.dataHeight, lock.dataFormat));
		}
		target->_unlock(lock, false);
		return pixels;
	}
} // namespace

// With full alpha, Alpha and Overwrite blending write the source as it is, so such draws go without
// blending: in the window and in a render target (whose alpha is kept) the pixels stay the same.
TEST_F(OpenGL1Test, OpaqueDrawsGoWithoutBlendingAndGiveThePixelsOfBlendedOnes)
{
	unsigned char opaque[16] = {200, 30, 40, 255, 10, 220, 90, 255, 60, 70, 250, 255, 255, 255, 255, 255};
	// The alphas are 255, 128, 0 and 254. The last is one step short of opaque, a value that a
	// loose test for opaqueness would let through.
	unsigned char translucent[16] = {200, 30, 40, 255, 10, 220, 90, 128, 60, 70, 250, 0, 255, 255, 255, 254};
	unsigned char rgb[12] = {200, 30, 40, 10, 220, 90, 60, 70, 250, 255, 255, 255};
	std::vector<Texture*> textures = {this->render->createTexture(2, 2, opaque, Image::Format::RGBA, Texture::Type::Managed),
	                                  this->render->createTexture(2, 2, translucent, Image::Format::RGBA, Texture::Type::Managed),
	                                  this->render->createTexture(2, 2, rgb, Image::Format::RGB, Texture::Type::Managed)};
	Texture* target = this->render->createTexture(64, 48, Color::Clear, Image::Format::RGBA, Texture::Type::RenderTarget);
	ASSERT_NE(target, nullptr);
	for (Texture* texture : textures)
	{
		ASSERT_NE(texture, nullptr);
		// Linear filtering mixes neighbouring texels, so this also shows that a mix of opaque
		// texels stays opaque.
		texture->setFilter(Texture::Filter::Linear);
	}
	// Indexed by the loop's bool: entry 0 holds the blended reference, entry 1 the run with the
	// shortcut.
	std::vector<unsigned char> window[2];
	std::vector<unsigned char> inTarget[2];
	for (bool unblended : {false, true})
	{
		this->render->_setOpaqueDrawsUnblended(unblended);
		drawOpaqueAndTranslucent(this->render.get(), textures);
		window[unblended] = screenshot(this->render.get());
		// The target has the window's size, so the same viewport and projection serve both.
		this->render->setRenderTarget(target);
		drawOpaqueAndTranslucent(this->render.get(), textures);
		this->render->setRenderTarget(nullptr);
		inTarget[unblended] = targetPixels(target);
	}
	ASSERT_FALSE(window[0].empty());
	ASSERT_FALSE(inTarget[0].empty());
	EXPECT_TRUE(window[1] == window[0]) << "first difference at " << firstDifference(window[1], window[0], 64);
	EXPECT_TRUE(inTarget[1] == inTarget[0]) << "first difference at " << firstDifference(inTarget[1], inTarget[0], 64);
}

TEST_F(OpenGL1Test, OnlyDrawsWhoseEveryFragmentIsOpaqueGoWithoutBlending)
{
	unsigned char opaqueTexels[16] = {200, 30, 40, 255, 10, 220, 90, 255, 60, 70, 250, 255, 255, 255, 255, 255};
	// A single texel with alpha 254 has to be enough to keep blending on for the whole texture.
	unsigned char oneTranslucent[16] = {200, 30, 40, 255, 10, 220, 90, 255, 60, 70, 250, 255, 255, 255, 255, 254};
	unsigned char rgbTexels[12] = {200, 30, 40, 10, 220, 90, 60, 70, 250, 255, 255, 255};
	vessa::OpenGL1_RenderSystem* render = this->render.get();
	Texture* opaque = render->createTexture(2, 2, opaqueTexels, Image::Format::RGBA, Texture::Type::Managed);
	Texture* translucent = render->createTexture(2, 2, oneTranslucent, Image::Format::RGBA, Texture::Type::Managed);
	Texture* rgb = render->createTexture(2, 2, rgbTexels, Image::Format::RGB, Texture::Type::Managed);
	Texture* patched = render->createTexture(2, 2, opaqueTexels, Image::Format::RGBA, Texture::Type::Managed);
	Texture* target = render->createTexture(8, 8, Color::Red, Image::Format::RGBA, Texture::Type::RenderTarget);
	for (Texture* texture : {opaque, translucent, rgb, patched, target})
	{
		ASSERT_NE(texture, nullptr);
	}
	ASSERT_NE(render->getNativeColorUInt(Color::Red), 0u);
	auto texturedQuad = [&](Texture* texture, const BlendMode& mode, Color color)
	{
		render->setTexture(texture);
		render->setBlendMode(mode);
		this->quad(0, 0, 16, 16, color);
	};
	auto colouredQuad = [&](Color corner)
	{
		render->setTexture(opaque);
		render->setBlendMode(BlendMode::Alpha);
		uint32_t white = render->getNativeColorUInt(Color::White);
		// Three corners are white and one is the caller's. Alpha is interpolated across the
		// square, so a single corner below 255 makes part of it translucent.
		vessa::ColoredTexturedVertex v[4] = {{0, 0, 0, white, 0, 0},
		                                     {16, 0, 0, white, 1, 0},
		                                     {0, 16, 0, white, 0, 1},
		                                     {16, 16, 0, render->getNativeColorUInt(corner), 1, 1}};
		render->render(RenderOperation::TriangleStrip, v, 4);
	};
	struct Case
	{
		std::string name;
		std::function<void()> draw;
		// Add and Subtract need the destination whatever the alpha. A render target counts as
		// possibly translucent even though it was filled with opaque red.
		bool blended;
	};
	const std::vector<Case> cases = {
	    {"opaque texture, alpha blending", [&] { texturedQuad(opaque, BlendMode::Alpha, Color::White); }, false},
	    {"opaque texture, overwrite", [&] { texturedQuad(opaque, BlendMode::Overwrite, Color::White); }, false},
	    {"opaque texture tinted with full alpha", [&] { texturedQuad(opaque, BlendMode::Alpha, Color(90, 255, 200)); }, false},
	    {"opaque texture, additive", [&] { texturedQuad(opaque, BlendMode::Add, Color::White); }, true},
	    {"opaque texture, subtractive", [&] { texturedQuad(opaque, BlendMode::Subtract, Color::White); }, true},
	    {"opaque texture, colour alpha 254", [&] { texturedQuad(opaque, BlendMode::Alpha, Color(255, 255, 255, 254)); }, true},
	    {"one texel of alpha 254", [&] { texturedQuad(translucent, BlendMode::Alpha, Color::White); }, true},
	    {"a texture without alpha", [&] { texturedQuad(rgb, BlendMode::Alpha, Color::White); }, false},
	    {"no texture, sampled as black", [&] { texturedQuad(nullptr, BlendMode::Alpha, Color::White); }, false},
	    {"a render target", [&] { texturedQuad(target, BlendMode::Alpha, Color::White); }, true},
	    {"vertex colours of full alpha", [&] { colouredQuad(Color::Green); }, false},
	    {"one vertex colour of alpha 254", [&] { colouredQuad(Color(0, 255, 0, 254)); }, true},
	    {"a filled rectangle", [&] { render->drawFilledRect(mrect(0, 0, 8, 8), Color::Yellow); }, false},
	    {"a translucent filled rectangle", [&] { render->drawFilledRect(mrect(0, 0, 8, 8), Color(255, 255, 0, 100)); }, true},
	    {"after a write of a translucent texel",
	     [&]
	     {
		     // This case and the next two share one texture and build on each other, so their
		     // order must stay as it is.
		     patched->fillRect(1, 1, 1, 1, Color(255, 255, 255, 100));
		     texturedQuad(patched, BlendMode::Alpha, Color::White);
	     },
	     true},
	    {"after an opaque write of a part only",
	     [&]
	     {
		     // The one translucent texel is overwritten here, so the pixels are opaque again, yet
		     // the draw is still expected to be blended: a write to a part does not show what the
		     // rest holds.
		     patched->fillRect(1, 1, 1, 1, Color::Blue);
		     texturedQuad(patched, BlendMode::Alpha, Color::White);
	     },
	     true},
	    {"after an opaque write of the whole",
	     [&]
	     {
		     // A write to the whole leaves none of the earlier pixels, so the texture can count as
		     // opaque again.
		     patched->fillRect(0, 0, 2, 2, Color::Blue);
		     texturedQuad(patched, BlendMode::Alpha, Color::White);
	     },
	     false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		render->setColorMode(ColorMode::Multiply);
		c.draw();
		// The blend switch is set when the batch is sent, so the draw has to be submitted before
		// GL is asked.
		render->_submitBatch();
		// Reads the GL state that the last submission left behind, which needs the render system's
		// context to be current.
		EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blended);
	}
	render->setTexture(nullptr);
}

// A frame whose commands, start state and textures are those of the picture on screen is presented
// without drawing or swapping; any difference, a read-back during the frame or a second gone by
// draws it.
TEST_F(OpenGL1Test, AFrameThatWouldDrawThePictureOnScreenIsNotDrawnAgain)
{
	// Puts the time in the test's hands. On the real clock, a slow run could let a second pass and
	// draw a frame that should be skipped.
	support::VirtualClock clock;
	vessa::OpenGL1_RenderSystem* render = this->render.get();
	Texture* texture = render->createTexture(2, 2, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	// The defaults describe the reference frame; a case alters one field, or leaves them alone and
	// acts on the texture, the clock or the render system instead.
	struct Change
	{
		float x = 2.0f;
		Color color = Color::White;
		const BlendMode* mode = &BlendMode::Alpha;
	};
	auto drawFrame = [&](const Change& change)
	{
		render->clear(Color(20, 40, 60), false);
		render->setTexture(texture);
		render->setBlendMode(*change.mode);
		this->quad(change.x, 2, 16, 16, change.color);
		render->setTexture(nullptr);
		render->drawFilledRect(mrect(30, 5, 8, 8), Color::Yellow);
		render->presentFrame();
	};
	struct Case
	{
		std::string name;
		std::function<void(Change&)> between;
		// A drawn frame has to swap once and a skipped one not at all. The resolution case passes
		// the size the window already has, so the event alone must cause a redraw.
		bool drawn;
	};
	const std::vector<Case> cases = {
	    {"nothing changes", [](Change&) {}, false},
	    {"a vertex moves", [](Change& c) { c.x = 2.5f; }, true},
	    {"the colour changes", [](Change& c) { c.color = Color(255, 255, 255, 200); }, true},
	    {"the blend mode changes", [](Change& c) { c.mode = &BlendMode::Add; }, true},
	    {"the texture's pixels change", [&](Change&) { texture->fillRect(0, 0, 1, 1, Color::Green); }, true},
	    {"a second goes by", [&](Change&) { clock.advance(1.0); }, true},
	    {"the window's size changes", [&](Change&) { render->_deviceChangeResolution(64, 48, false); }, true},
	    {"the window is uncovered", [&](Change&) { render->_deviceScreenExposed(); }, true},
	};
	const RecordingGlContext& context = this->window->glContext;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Change change;
		drawFrame(change);
		// Drawn twice on purpose. The first frame may start from the blend mode the last case
		// left, and the start state counts in the comparison; the second starts from the state
		// that this same frame leaves, as the measured one does.
		drawFrame(change);
		int swaps = context.swaps;
		int64_t skipped = render->_getSkippedFrames();
		c.between(change);
		drawFrame(change);
		EXPECT_EQ(context.swaps - swaps, c.drawn ? 1 : 0);
		// The complement of the swap count: a frame that was not swapped must be counted as
		// skipped, and the other way round.
		EXPECT_EQ(render->_getSkippedFrames() - skipped, c.drawn ? 0 : 1);
	}
	// A screenshot during a frame sees the frame drawn, and the frame is then presented as drawn.
	drawFrame(Change());
	render->clear(Color(20, 40, 60), false);
	// The point lies outside both shapes and reads the background. Reading it sends the frame's
	// commands to GL, so the frame can no longer be skipped.
	EXPECT_TRUE(near(this->pixel(50, 40), Color(20, 40, 60)));
	int swaps = context.swaps;
	render->presentFrame();
	EXPECT_EQ(context.swaps, swaps + 1);
	render->destroyTexture(texture);
}

namespace
{
	// Room for pictures large enough to be copied at their drawn size.
	class OpenGL1LargeWindowTest : public OpenGL1Test
	{
	protected:
		OpenGL1LargeWindowTest()
		{
			// Set here because SetUp passes these sizes to the window; the default 64 by 48 is far
			// too small for a picture that is worth copying.
			this->windowWidth = 320;
			this->windowHeight = 256;
		}
	};

	// Texels that differ from each neighbour, so that any shift or blur of the sampling shows.
	std::vector<unsigned char> patternTexels(int width, int height, bool opaque)
	{
		std::vector<unsigned char> texels((size_t)width * height * 4);
		// A fixed start value gives the same texels in each run, so a failure can be repeated.
		uint32_t state = 12345;
		for (unsigned char& texel : texels)
		{
			state = state * 1103515245u + 12345u;
			// Takes higher bits of the state, because the lowest bits of such a generator repeat
			// after a few steps. The unsigned product simply wraps round.
			texel = (unsigned char)(state >> 16);
		}
		// Visits the alpha bytes, every fourth from index 3. When opaque is false the loop ends at
		// once and the alphas stay as generated.
		for (size_t i = 3; opaque && i < texels.size(); i += 4)
		{
			texels[i] = 255;
		}
		return texels;
	}
} // namespace

// A large picture drawn scaled onto an axis-aligned rectangle frame after frame, its edges at whole pixels or
// between pixel centres, is drawn from a copy at its size, with the pixels of the picture itself; anything else
// is drawn from its texture.
TEST_F(OpenGL1LargeWindowTest, LargeScaledPicturesDrawnAgainComeFromACopyWithTheSamePixels)
{
	vessa::OpenGL1_RenderSystem* render = this->render.get();
	// Both sides are odd, so the scaling to the sizes below is uneven and a sample taken slightly
	// off gives other pixels.
	std::vector<unsigned char> opaqueTexels = patternTexels(97, 61, true);
	std::vector<unsigned char> translucentTexels = patternTexels(97, 61, false);
	Texture* opaque = render->createTexture(97, 61, opaqueTexels.data(), Image::Format::RGBA, Texture::Type::Managed);
	Texture* translucent = render->createTexture(97, 61, translucentTexels.data(), Image::Format::RGBA, Texture::Type::Managed);
	// One channel each: the combiner takes a grey texel with an alpha of one and an alpha texel as black.
	std::vector<unsigned char> singleTexels(translucentTexels.begin(), translucentTexels.begin() + 97 * 61);
	Texture* grey = render->createTexture(97, 61, singleTexels.data(), Image::Format::Greyscale, Texture::Type::Managed);
	Texture* alpha = render->createTexture(97, 61, singleTexels.data(), Image::Format::Alpha, Texture::Type::Managed);
	for (Texture* texture : {opaque, translucent, grey, alpha})
	{
		ASSERT_NE(texture, nullptr);
		texture->setFilter(Texture::Filter::Linear);
	}
	struct Picture
	{
		Texture* texture;
		float x, y, w, h;
		// The part of the texture to show. Swapping the two ends of an axis, as in 1, 1, 0, 0,
		// mirrors the picture.
		float u0, v0, u1, v1;
		Color color = Color::White;
		bool rotated = false;
		bool strip = false;
	};
	auto draw = [&](const Picture& p)
	{
		render->setTexture(p.texture);
		render->setBlendMode(BlendMode::Alpha);
		render->setColorMode(ColorMode::Multiply);
		mivra::Matrix4 view;
		if (p.rotated)
		{
			// Turns the picture about the middle of the window. The case that uses it, 240 by 216
			// at (40, 20), is centred on (160, 128), so it stays inside when turned.
			view.translate(160.0f, 128.0f, 0.0f);
			view.rotate(90.0f, 0.0f, 0.0f, 1.0f);
			view.translate(-160.0f, -128.0f, 0.0f);
		}
		render->setModelviewMatrix(view);
		const float x1 = p.x + p.w;
		const float y1 = p.y + p.h;
		if (p.strip)
		{
			vessa::TexturedVertex v[4] = {
			    {p.x, p.y, 0, p.u0, p.v0}, {x1, p.y, 0, p.u1, p.v0}, {p.x, y1, 0, p.u0, p.v1}, {x1, y1, 0, p.u1, p.v1}};
			render->render(RenderOperation::TriangleStrip, v, 4, p.color);
		}
		else
		{
			vessa::TexturedVertex v[6] = {{p.x, p.y, 0, p.u0, p.v0}, {x1, p.y, 0, p.u1, p.v0}, {p.x, y1, 0, p.u0, p.v1},
			                              {x1, p.y, 0, p.u1, p.v0},  {x1, y1, 0, p.u1, p.v1},  {p.x, y1, 0, p.u0, p.v1}};
			render->render(RenderOperation::TriangleList, v, 6, p.color);
		}
		render->setModelviewMatrix(mivra::Matrix4());
	};
	struct Case
	{
		std::string name;
		Picture picture;
		int frames;
		// The 200 by 200 picture has 40,000 pixels and is left alone, while the smallest copied
		// one, 270 by 244, has 65,880. An edge at 7.5 runs through the centres of column 7, so
		// which pixels it covers hangs on the rasteriser's rule for ties. A picture seen in a
		// single frame gets no copy.
		bool copied;
	};
	const std::vector<Case> cases = {
	    {"opaque, scaled up", {opaque, 7, 3, 300, 250, 0, 0, 1, 1}, 3, true},
	    {"opaque, scaled down from a part", {opaque, 0, 0, 260, 256, 0.25f, 0.1f, 0.9f, 0.95f}, 3, true},
	    {"translucent, blended", {translucent, 10, 6, 290, 240, 0, 0, 1, 1}, 3, true},
	    {"mirrored both ways", {opaque, 5, 5, 300, 240, 1, 1, 0, 0}, 3, true},
	    {"a strip", {translucent, 12, 8, 270, 244, 0, 0, 1, 1, Color::White, false, true}, 3, true},
	    {"tinted", {translucent, 3, 4, 300, 240, 0, 0, 1, 1, Color(200, 120, 60, 180)}, 3, true},
	    {"grey, after a tint", {grey, 3, 4, 300, 240, 0, 0, 1, 1}, 3, true},
	    {"grey, tinted", {grey, 3, 4, 300, 240, 0, 0, 1, 1, Color(90, 200, 255, 120)}, 3, true},
	    {"alpha only, tinted", {alpha, 3, 4, 300, 240, 0, 0, 1, 1, Color(90, 200, 255, 230)}, 3, true},
	    {"edges between pixels", {opaque, 7.25f, 3.6f, 300.3f, 249.55f, 0, 0, 1, 1}, 3, true},
	    {"edges between pixels, a part, blended", {translucent, 2.8f, 9.125f, 290.5f, 240.2f, 0.1f, 0.3f, 0.85f, 0.9f}, 3, true},
	    {"reaching out of the window at a fraction", {opaque, -21.4f, -36.5625f, 360.2f, 310.3f, 0, 0, 1, 1}, 3, true},
	    {"an edge on pixel centres", {opaque, 7.5f, 3, 300, 250, 0, 0, 1, 1}, 3, false},
	    {"too small to pay", {opaque, 7, 3, 200, 200, 0, 0, 1, 1}, 3, false},
	    {"turned a quarter", {opaque, 40, 20, 240, 216, 0, 0, 1, 1, Color::White, true}, 3, false},
	    {"in one frame only", {opaque, 7, 3, 300, 250, 0, 0, 1, 1}, 1, false},
	};
	// Into the window and into a render target, whose rows GL keeps the other way up.
	Texture* target = render->createTexture(320, 256, Color::Clear, Image::Format::RGBA, Texture::Type::RenderTarget);
	ASSERT_NE(target, nullptr);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		for (Texture* into : {(Texture*)nullptr, target})
		{
			SCOPED_TRACE(into == nullptr ? "into the window" : "into a render target");
			std::vector<unsigned char> shots[2];
			// The run without copies comes first and gives the reference.
			for (bool used : {false, true})
			{
				render->_setScaledCopiesUsed(used);
				const int64_t copyDraws = render->_getScaledCopyDraws();
				for (int frame = 0; frame < c.frames; ++frame)
				{
					// Set again in each frame, since the present below is made with the window as
					// the target.
					render->setRenderTarget(into);
					render->clear(Color(30, 60, 90), false);
					draw(c.picture);
					render->setRenderTarget(nullptr);
					// Only the last frame is read, when the picture has been repeated often enough
					// for its copy to be in use. The read-back comes before the present, so this
					// frame is drawn although it equals the one before.
					if (frame == c.frames - 1)
					{
						shots[used] = (into == nullptr ? screenshot(render) : targetPixels(target));
					}
					render->presentFrame();
				}
				// The counter must stay put in the reference run and for pictures that do not
				// qualify; otherwise equal pixels would say nothing about the copy.
				EXPECT_EQ(render->_getScaledCopyDraws() > copyDraws, used && c.copied);
			}
			ASSERT_FALSE(shots[0].empty());
			EXPECT_TRUE(shots[1] == shots[0]) << "first difference at " << firstDifference(shots[1], shots[0], 320);
		}
	}
	render->destroyTexture(target);
	for (Texture* texture : {opaque, translucent, grey, alpha})
	{
		render->destroyTexture(texture);
	}
}

// A copy holds the texture's pixels as they were: a write makes a new one, and the texture's deletion
// takes its copies with it.
TEST_F(OpenGL1LargeWindowTest, ACopyFollowsItsTexturesPixelsAndGoesWithIt)
{
	vessa::OpenGL1_RenderSystem* render = this->render.get();
	Texture* texture = render->createTexture(64, 64, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	texture->setFilter(Texture::Filter::Linear);
	// Each frame differs a little: one like the last would not be drawn.
	int frames = 0;
	auto frame = [&]()
	{
		// Green switches between 0 and 1 from frame to frame. The quad covers the whole window, so
		// this does not show in the pixels.
		render->clear(Color(0, (unsigned char)(++frames % 2), 0), false);
		render->setTexture(texture);
		render->setBlendMode(BlendMode::Alpha);
		this->quad(0, 0, 320, 256, Color::White);
		render->presentFrame();
	};
	// Two frames are needed: a picture drawn once gets no copy, but its return in the second frame
	// makes one.
	frame();
	frame();
	EXPECT_EQ(render->_getScaledCopies().getCopyCount(), 1);
	EXPECT_TRUE(near(this->pixel(100, 100), Color::Red));
	// From here on the red copy is out of date. Red in the check below would mean that it was
	// still being used.
	ASSERT_TRUE(texture->fillRect(0, 0, 64, 64, Color::Blue));
	frame();
	frame();
	EXPECT_TRUE(near(this->pixel(100, 100), Color::Blue));
	// One copy for the red pixels and at least one more for the blue.
	EXPECT_GE(render->_getScaledCopies().getMade(), 2);
	render->destroyTexture(texture);
	EXPECT_EQ(render->_getScaledCopies().getCopyCount(), 0);
	// Drawn no more, the copies of a picture are dropped after a while.
	Texture* other = render->createTexture(64, 64, Color::Green, Image::Format::RGBA, Texture::Type::Managed);
	ASSERT_NE(other, nullptr);
	// The frame lambda holds this variable by reference, so the assignment makes it draw the new
	// texture.
	texture = other;
	frame();
	frame();
	EXPECT_EQ(render->_getScaledCopies().getCopyCount(), 1);
	// Frames that differ: one like the last is not drawn, and counts for nothing.
	for (int i = 0; i < 200; ++i)
	{
		render->clear(Color((unsigned char)i, 0, 0), false);
		render->presentFrame();
	}
	EXPECT_EQ(render->_getScaledCopies().getCopyCount(), 0);
	// A few copies at most: five pictures drawn every frame keep four.
	auto fivePictures = [&](int frame)
	{
		render->clear(Color(0, 0, (unsigned char)frame), false);
		render->setTexture(other);
		for (int i = 0; i < 5; ++i)
		{
			// Five different parts of one texture, starting at 0, 0.1 and so on up to 0.4 and each
			// half its width, so each would need a copy of its own.
			const float u = 0.1f * (float)i;
			vessa::TexturedVertex v[4] = {{0, 0, 0, u, 0}, {320, 0, 0, u + 0.5f, 0}, {0, 256, 0, u, 1}, {320, 256, 0, u + 0.5f, 1}};
			render->render(RenderOperation::TriangleStrip, v, 4, Color::White);
		}
		render->presentFrame();
	};
	for (int i = 0; i < 3; ++i)
	{
		fivePictures(i);
	}
	EXPECT_EQ(render->_getScaledCopies().getCopyCount(), 4);
	render->destroyTexture(other);
}
