/*
 * Draws known shapes through a fake render system and compares the window pixels the counter adds
 * up with areas worked out by hand. The fixture builds the render system and the window, lays a
 * 1600 x 1200 logical view over the 800 x 600 window, and installs the counter last. A single
 * table of draws then runs on that shared state, so a row that changes a matrix or the viewport
 * has to put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/PixelCounter.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::Color;
using vessa::RenderOperation;

namespace
{
	// The overdraw figure of the level benchmark rests on this count: a window of 800 x 600 whose
	// logical view is twice as large, as the game's views scale.
	class PixelCounterTest : public ::testing::Test
	{
	public:
		// Public, because the table's lambdas reach these through a PixelCounterTest reference,
		// which protected members would not allow from the derived test class.
		std::unique_ptr<support::FakeRenderSystem> render;
		std::unique_ptr<support::FakeWindow> window;
		support::PixelCounter* counter = nullptr;

		void SetUp() override
		{
			this->render = std::make_unique<support::FakeRenderSystem>();
			vessa::renderSystem = this->render.get();
			this->window = std::make_unique<support::FakeWindow>();
			this->window->create(800, 600, false, "Test", vessa::Window::Options());
			vessa::window = this->window.get();
			this->render->create(vessa::RenderSystem::Options());
			this->render->assignWindow(this->window.get());
			// Two logical units make one window pixel in each direction, so a logical area is
			// divided by 4: a 200 x 100 rectangle is 20000 units and 5000 pixels.
			this->render->setOrthoProjection(mrect(0, 0, 1600, 1200));
			this->counter = support::PixelCounter::install();
		}
		void TearDown() override
		{
			this->render->destroy();
			vessa::window = nullptr;
			vessa::renderSystem = nullptr;
		}

		void quad(float x, float y, float w, float h)
		{
			vessa::TexturedVertex v[6] = {{x, y, 0, 0, 0},     {x + w, y, 0, 1, 0},     {x, y + h, 0, 0, 1},
			                              {x + w, y, 0, 1, 0}, {x + w, y + h, 0, 1, 1}, {x, y + h, 0, 0, 1}};
			this->render->render(RenderOperation::TriangleList, v, 6, Color::White);
		}
	};
} // namespace

TEST_F(PixelCounterTest, CountsWindowPixelsInsideTheViewportOnly)
{
	struct Case
	{
		std::string name;
		std::function<void(PixelCounterTest&)> draw;
		double pixels;
	};
	// A shape partly outside counts only its visible part: the quad from x 800 to 2400 shows 800 x
	// 1200 units, which is 960000 / 4 = 240000 pixels.
	const Case cases[] = {
	    {"the whole view", [](PixelCounterTest& t) { t.quad(0, 0, 1600, 1200); }, 480000.0},
	    {"a quarter of it", [](PixelCounterTest& t) { t.quad(0, 0, 800, 600); }, 120000.0},
	    {"half of it out of the window", [](PixelCounterTest& t) { t.quad(800, 0, 1600, 1200); }, 240000.0},
	    {"all of it out of the window", [](PixelCounterTest& t) { t.quad(-900, -900, 800, 800); }, 0.0},
	    {"a filled rectangle", [](PixelCounterTest& t) { t.render->drawFilledRect(mrect(100, 100, 200, 100), Color::Red); }, 5000.0},
	    {"a strip of two triangles",
	     [](PixelCounterTest& t)
	     {
		     vessa::PlainVertex v[4] = {{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {200, 200, 0}};
		     t.render->render(RenderOperation::TriangleStrip, v, 4, Color::Red);
	     },
	     10000.0},
	    {"a fan, half of it left of the window",
	     [](PixelCounterTest& t)
	     {
		     vessa::ColoredVertex v[4] = {
		         {-100, 0, 0, 0xFFFFFFFF}, {100, 0, 0, 0xFFFFFFFF}, {100, 200, 0, 0xFFFFFFFF}, {-100, 200, 0, 0xFFFFFFFF}};
		     t.render->render(RenderOperation::TriangleFan, v, 4);
	     },
	     5000.0},
	    {"a square moved by the model-view matrix",
	     [](PixelCounterTest& t)
	     {
		     mivra::Matrix4 moved;
		     // The square lands at x 1500 to 1700 and the view ends at 1600, so 100 x 200 units
		     // remain, or 5000 pixels.
		     moved.translate(1500, 0, 0);
		     t.render->setModelviewMatrix(moved);
		     t.quad(0, 0, 200, 200);
		     t.render->setModelviewMatrix(mivra::Matrix4());
	     },
	     5000.0},
	    {"a square turned by 45 degrees inside the window",
	     [](PixelCounterTest& t)
	     {
		     // Both diagonals are 400 units, so the area is 400 * 400 / 2 = 80000 units, or 20000
		     // pixels.
		     vessa::PlainVertex v[4] = {{400, 200, 0}, {600, 400, 0}, {200, 400, 0}, {400, 600, 0}};
		     t.render->render(RenderOperation::TriangleStrip, v, 4, Color::Red);
	     },
	     20000.0},
	    {"a line counts nothing",
	     [](PixelCounterTest& t)
	     {
		     vessa::PlainVertex v[2] = {{0, 0, 0}, {1600, 1200, 0}};
		     t.render->render(RenderOperation::LineList, v, 2, Color::Red);
	     },
	     0.0},
	    {"a clear of the whole viewport", [](PixelCounterTest& t) { t.render->clear(false); }, 480000.0},
	    {"a clear of a smaller viewport",
	     [](PixelCounterTest& t)
	     {
		     // The viewport is given in window pixels, so 400 x 300 counts as 120000 without the
		     // division by 4.
		     t.render->setViewport(mrect(0, 0, 400, 300));
		     t.render->clear(false);
		     t.render->setViewport(mrect(0, 0, 800, 600));
	     },
	     120000.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->counter->reset();
		c.draw(*this);
		EXPECT_NEAR(this->counter->pixels, c.pixels, 0.5);
	}
}
