/*
 * Times one frame, update plus draw, of the same 500-widget screen through two back-ends: OpenGL
 * in a window and a recording fake. Both cases set up the render system, the text library with its
 * font and then the UI library, because building a Screen uses all three. The Screen lives in an
 * inner block so that it is destroyed before those libraries are shut down. Warm-up frames run the
 * same steps as the timed ones.
 */
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace
{
	const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const int widgetCount = 500;
	const int warmUpFrames = 5;

	// A screen of labels and image buttons, half each, in a grid under one root.
	struct Screen
	{
		std::unique_ptr<vessaui::Dataset> dataset;
		// Not deleted by Screen: it is created in the constructor and handed to the dataset
		// through registerTexture.
		vessaui::Texture* texture = nullptr;

		Screen()
		{
			this->dataset = std::make_unique<vessaui::Dataset>("bench");
			vessa::Texture* pixels = vessa::renderSystem->createTexture(64, 64, vessa::Color(180, 180, 180), vessa::Image::Format::RGBA);
			this->texture = new vessaui::Texture("atlas", "", pixels, false);
			this->dataset->registerTexture(this->texture);
			vessaui::Image* face = new vessaui::Image(this->texture, "face", mrect(0, 0, 32, 16));
			this->dataset->registerImage(face);
			vessaui::Object* root = new vessaui::Object("root");
			root->setRect(mrect(0, 0, 1280, 720));
			this->dataset->registerObjects(root, true);
			for (int i = 0; i < widgetCount; ++i)
			{
				// 25 widgets to a row on a 51 x 36 pitch, each 50 x 34, so neighbours do not
				// touch. The last one, i = 499, is in column 24 of row 19 at (1224, 684) and ends
				// at (1274, 718), just inside the 1280 x 720 root.
				mrect place((float)(i % 25) * 51.0f, (float)(i / 25) * 36.0f, 50.0f, 34.0f);
				vessaui::Object* widget = nullptr;
				// Rows have an odd length, so labels and buttons alternate down the columns as
				// well: i = 0 is a label and i = 25, right below it, a button.
				if (i % 2 == 0)
				{
					vessaui::Label* label = new vessaui::Label(dstr("label") + dstr(i));
					label->setText(dstr("Item ") + dstr(i));
					label->setFont("Sans");
					widget = label;
				}
				else
				{
					vessaui::ImageButton* button = new vessaui::ImageButton(dstr("button") + dstr(i));
					button->setImage(face);
					widget = button;
				}
				widget->setRect(place);
				root->registerChild(widget);
			}
			// A fixed point over the grid, in column 12 at the top edge of row 10, so hover work
			// does not vary between runs.
			vessaui::setCursorPosition(mvec2(640, 360));
		}

		void frame()
		{
			// A fixed time step keeps the work of a frame independent of how long the last one
			// really took.
			this->dataset->update(0.016f);
			vessa::renderSystem->clear(vessa::Color::Black, false);
			this->dataset->getRoot()->draw();
		}
	};

	void startText()
	{
		lettra::init();
		lettrattf::init();
		lettra::renderer->registerFont(new lettrattf::FontTtf(fontFile, "Sans", 14.0f, 1.0f, 17.0f));
	}

	void stopText()
	{
		lettra::renderer->destroyAllFonts();
		lettrattf::destroy();
		lettra::destroy();
	}

	void finishFrame()
	{
		using Finish = void (*)();
		static Finish finish = (Finish)dlsym(RTLD_DEFAULT, "glFinish");
		if (finish != nullptr)
		{
			finish();
		}
	}
} // namespace

// One frame (update and draw) of 500 labels and buttons through the OpenGL back-end off screen.
static void uiFrameOpenGL(benchmark::State& state)
{
	vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
	vessa::RenderSystem::Options options;
	options.vSync = false;
	vessa::renderSystem->create(options);
	if (!vessa::createWindow(1280, 720, false, "ui frame bench"))
	{
		// Neither the text nor the UI library has been started yet, so only vessa is taken down.
		vessa::destroy();
		state.SkipWithError("no OpenGL window could be made (set SDL_VIDEODRIVER=offscreen or DISPLAY)");
		return;
	}
	startText();
	vessaui::init();
	{
		Screen screen;
		for (int i = 0; i < warmUpFrames; ++i)
		{
			screen.frame();
			vessa::renderSystem->presentFrame();
			finishFrame();
		}
		for (auto _ : state)
		{
			screen.frame();
			vessa::renderSystem->presentFrame();
			// Waiting here charges each frame for its own GPU work instead of leaving it queued
			// for a later one.
			finishFrame();
		}
	}
	vessaui::destroy();
	stopText();
	vessa::destroy();
	state.counters["widgets"] = widgetCount;
}
BENCHMARK(uiFrameOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame through the recording back-end: the library's own cost without a GPU.
static void uiFrameRecording(benchmark::State& state)
{
	// vessa::init() is not called on this path. The window and render globals are set by hand, and
	// therefore also deleted and reset by hand at the end.
	vessa::_fillSymbolicColors();
	support::FakeWindow* window = new support::FakeWindow();
	support::FakeRenderSystem* render = new support::FakeRenderSystem();
	vessa::window = window;
	vessa::renderSystem = render;
	render->create(vessa::RenderSystem::Options());
	startText();
	vessaui::init();
	{
		Screen screen;
		for (int i = 0; i < warmUpFrames; ++i)
		{
			screen.frame();
			// Drops the device calls recorded so far; otherwise the record would grow with every
			// iteration.
			render->device.clear();
			render->_flushFrame(true);
		}
		for (auto _ : state)
		{
			screen.frame();
			render->device.clear();
			render->_flushFrame(true);
		}
	}
	vessaui::destroy();
	stopText();
	delete render;
	// The globals outlive this function, so they are nulled to keep later benchmarks in the
	// process from seeing deleted objects.
	vessa::renderSystem = nullptr;
	delete window;
	vessa::window = nullptr;
	state.counters["widgets"] = widgetCount;
}
BENCHMARK(uiFrameRecording)->Unit(benchmark::kMillisecond);
