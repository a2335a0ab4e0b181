#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <vector>

#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace
{
	const int windowWidth = 1280;
	const int windowHeight = 720;
	const int warmUpFrames = 10;
	const int measuredFrames = 100;

	// Opens the library's own window and OpenGL back-end; false when no GL window can be made.
	bool start()
	{
		vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
		vessa::RenderSystem::Options options;
		options.vSync = false;
		vessa::renderSystem->create(options);
		return vessa::createWindow(windowWidth, windowHeight, false, "render bench");
	}

	// A frame counts once the GL has drawn it: a swap on an off-screen surface may return with the work still queued.
	void finishFrame()
	{
		using Finish = void (*)();
		static Finish finish = (Finish)dlsym(RTLD_DEFAULT, "glFinish");
		if (finish != nullptr)
		{
			finish();
		}
	}

	// One frame as the game draws it: a clear, then one draw call per object, each its own rotated quad.
	void drawFrame(vessa::Texture* texture, int count, float side)
	{
		vessa::RenderSystem* render = vessa::renderSystem;
		render->clear(vessa::Color::Black, false);
		render->setTexture(texture);
		render->setBlendMode(vessa::BlendMode::Alpha);
		const float half = side * 0.5f;
		const float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
		const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
		vessa::TexturedVertex v[6];
		for (int i = 0; i < count; ++i)
		{
			float angle = (float)(i % 360) * 3.14159265f / 180.0f;
			float c = std::cos(angle);
			float s = std::sin(angle);
			float x = (float)((i * 37) % 1248) + half;
			float y = (float)((i * 91) % 688) + half;
			vessa::TexturedVertex corner[4];
			for (int k = 0; k < 4; ++k)
			{
				corner[k] = {x + corners[k][0] * c - corners[k][1] * s, y + corners[k][0] * s + corners[k][1] * c, 0.0f, uv[k][0],
				             uv[k][1]};
			}
			v[0] = corner[0];
			v[1] = corner[1];
			v[2] = corner[2];
			v[3] = corner[1];
			v[4] = corner[3];
			v[5] = corner[2];
			render->render(vessa::RenderOperation::TriangleList, v, 6, vessa::Color(255, 255, 255, 200));
		}
		render->presentFrame();
		finishFrame();
	}
} // namespace

// range(0) quads of range(1) x range(1) pixels per frame, V-Sync off; fps is frames per second.
static void renderRotatedQuads(benchmark::State& state)
{
	const int count = (int)state.range(0);
	const int side = (int)state.range(1);
	if (!start())
	{
		vessa::destroy();
		state.SkipWithError("no OpenGL window could be made (set SDL_VIDEODRIVER=offscreen or DISPLAY)");
		return;
	}
	std::vector<unsigned char> pixels((size_t)side * side * 4);
	for (size_t i = 0; i < pixels.size(); ++i)
	{
		// Opaque edges and a translucent middle, so blending does real work.
		pixels[i] = (unsigned char)((i % 4 == 3) ? 128 + (i * 7) % 128 : (i * 13) % 256);
	}
	vessa::Texture* texture = vessa::renderSystem->createTexture(side, side, pixels.data(), vessa::Image::Format::RGBA);
	for (int i = 0; i < warmUpFrames; ++i)
	{
		drawFrame(texture, count, (float)side);
	}
	for (auto _ : state)
	{
		drawFrame(texture, count, (float)side);
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	state.counters["quads"] = count;
	vessa::destroy();
}
BENCHMARK(renderRotatedQuads)
    ->Args({1000, 32})
    ->Args({3000, 32})
    ->Args({10000, 32})
    ->Args({20000, 4})
    ->Iterations(measuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
