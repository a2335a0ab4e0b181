/*
 * Times drawing one formatted paragraph in a real OpenGL window, with the text caches kept or
 * cleared. start() brings up the window first, then the text library, its TrueType part and the
 * font, and stop() takes them down in the opposite order. Each run draws a few frames untimed
 * before the measured ones, so that first-use costs stay out of the result.
 */
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace
{
	const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const int warmUpFrames = 5;

	// The library's own window and OpenGL back-end, the text library and one DejaVu font.
	bool start()
	{
		vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
		vessa::RenderSystem::Options options;
		// With vertical sync on, the display's refresh rate would cap the frame rate being
		// measured.
		options.vSync = false;
		vessa::renderSystem->create(options);
		if (!vessa::createWindow(1280, 720, false, "text bench"))
		{
			return false;
		}
		lettra::init();
		lettrattf::init();
		lettra::renderer->registerFont(new lettrattf::FontTtf(fontFile, "Sans", 18.0f, 1.0f, 22.0f));
		return true;
	}

	// Also called when start() fails at the window, before lettra::init() has run; the renderer
	// test lets it skip the text teardown then.
	void stop()
	{
		if (lettra::renderer != nullptr)
		{
			lettra::renderer->destroyAllFonts();
			lettrattf::destroy();
			lettra::destroy();
		}
		vessa::destroy();
	}

	// About 2,000 characters of plain text, a third of its words formatted.
	dstr paragraph()
	{
		const char* const pieces[] = {"Stir the ",  "[c:FF8000]orange[/c] ", "sauce, ",      "[u]then[/u] ",
		                              "plate the ", "[s]soup[/s] ",          "before the ",  "[b]timer[/b] ",
		                              "runs out. ", "[t:FF0000]Burnt[/t] ",  "dishes cost ", "[x:1.5]coins[/x]. "};
		dstr result;
		int plain = 0;
		for (int i = 0; plain < 2000; ++i)
		{
			// The 12 is the length of pieces and must change with it. Whole pieces are added until
			// the count reaches 2000, so the text never ends inside a tag.
			dstr piece = pieces[i % 12];
			result += piece;
			plain += (int)piece.size();
		}
		return result;
	}

	// glFinish blocks until the GPU has completed its commands, so a frame's time includes the
	// drawing itself. The function is looked up once, on the first call; if it is not found,
	// frames simply end without the wait.
	void finishFrame()
	{
		using Finish = void (*)();
		static Finish finish = (Finish)dlsym(RTLD_DEFAULT, "glFinish");
		if (finish != nullptr)
		{
			finish();
		}
	}

	void drawFrame(const dstr& text, bool cached)
	{
		if (!cached)
		{
			lettra::renderer->clearCache();
		}
		vessa::renderSystem->clear(vessa::Color::Black, false);
		lettra::renderer->drawText("Sans", mrect(10, 10, 1260, 700), text, vessa::Color(255, 255, 255, 255), mvec2(),
		                           lettra::Horizontal::LeftWrapped, lettra::Vertical::Top);
		vessa::renderSystem->presentFrame();
		finishFrame();
	}
} // namespace

// Lays out and draws a formatted paragraph each frame; range(0) = 1 keeps the caches, 0 clears them first.
static void textDrawParagraph(benchmark::State& state)
{
	bool cached = (state.range(0) != 0);
	if (!start())
	{
		stop();
		state.SkipWithError("no OpenGL window could be made (set SDL_VIDEODRIVER=offscreen or DISPLAY)");
		return;
	}
	dstr text = paragraph();
	for (int i = 0; i < warmUpFrames; ++i)
	{
		drawFrame(text, cached);
	}
	for (auto _ : state)
	{
		drawFrame(text, cached);
	}
	state.counters["draws_per_second"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	stop();
}
BENCHMARK(textDrawParagraph)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
