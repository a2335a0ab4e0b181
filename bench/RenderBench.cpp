#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// The sprite anchor's scene (../shared/anchors/sprites), drawn the way the UI and the particles
// will draw: one render call per sprite. Run it beside the anchor on the same display and cores.
namespace
{
	const int windowWidth = 1280;
	const int windowHeight = 720;
	const int warmUpFrames = 10;
	const int measuredFrames = 100;

	// The library's own window and OpenGL back-end, opened once for every scene: X servers under
	// load at times refuse the quick reconnection a second start would need.
	class Session
	{
	public:
		bool open = false;

		Session()
		{
			vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			this->open = vessa::createWindow(windowWidth, windowHeight, false, "render bench");
		}
		~Session() { vessa::destroy(); }
		Session(const Session&) = delete;
		Session& operator=(const Session&) = delete;
	};

	// False when no GL window can be made.
	bool start()
	{
		static Session session;
		return session.open;
	}

	unsigned char channel(double value)
	{
		return (unsigned char)std::lround(value * 255.0);
	}

	// Pixel (x, y) is (x/31 mod 1, y/31 mod 1, 0.5, ((x+y) mod 7)/6), as the anchor maps it.
	vessa::Texture* createAnchorTexture(int size)
	{
		std::vector<unsigned char> pixels((size_t)size * size * 4);
		for (int y = 0; y < size; ++y)
		{
			for (int x = 0; x < size; ++x)
			{
				unsigned char* p = &pixels[((size_t)y * size + x) * 4];
				p[0] = channel(std::fmod(x / 31.0, 1.0));
				p[1] = channel(std::fmod(y / 31.0, 1.0));
				p[2] = channel(0.5);
				p[3] = channel(((x + y) % 7) / 6.0);
			}
		}
		vessa::Texture* texture = vessa::renderSystem->createTexture(size, size, pixels.data(), vessa::Image::Format::RGBA);
		if (texture != nullptr)
		{
			texture->setFilter(vessa::Texture::Filter::Linear);
		}
		return texture;
	}

	// Clear to grey 0.2, then sprite i = 1..count untinted at ((i*37) mod 1248, (i*91) mod 688),
	// turned by (i mod 360) * 0.0174 radians about its top-left corner; the swap ends the frame.
	void drawFrame(vessa::Texture* texture, int count, float side)
	{
		vessa::RenderSystem* render = vessa::renderSystem;
		render->clear(vessa::Color(51, 51, 51), false);
		render->setTexture(texture);
		render->setBlendMode(vessa::BlendMode::Alpha);
		const float corners[4][2] = {{0, 0}, {side, 0}, {0, side}, {side, side}};
		const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
		vessa::TexturedVertex v[4];
		for (int i = 1; i <= count; ++i)
		{
			float angle = (float)(i % 360) * 0.0174f;
			float c = std::cos(angle);
			float s = std::sin(angle);
			float x = (float)((i * 37) % 1248);
			float y = (float)((i * 91) % 688);
			for (int k = 0; k < 4; ++k)
			{
				v[k] = {x + corners[k][0] * c - corners[k][1] * s, y + corners[k][0] * s + corners[k][1] * c, 0.0f, uv[k][0], uv[k][1]};
			}
			render->render(vessa::RenderOperation::TriangleStrip, v, 4, vessa::Color::White);
		}
		render->presentFrame();
	}
} // namespace

// range(0) sprites of range(1) x range(1) pixels per frame, V-Sync off; fps is frames per second.
static void renderAnchorSprites(benchmark::State& state)
{
	const int count = (int)state.range(0);
	const int side = (int)state.range(1);
	if (!start())
	{
		state.SkipWithError("no OpenGL window could be made (set SDL_VIDEODRIVER=offscreen or DISPLAY)");
		return;
	}
	vessa::Texture* texture = createAnchorTexture(side);
	if (texture == nullptr)
	{
		state.SkipWithError("the sprite texture could not be made");
		return;
	}
	for (int i = 0; i < warmUpFrames; ++i)
	{
		drawFrame(texture, count, (float)side);
	}
	for (auto _ : state)
	{
		drawFrame(texture, count, (float)side);
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
	state.counters["sprites"] = count;
	vessa::renderSystem->destroyTexture(texture);
}
BENCHMARK(renderAnchorSprites)
    ->Args({1000, 32})
    ->Args({3000, 32})
    ->Args({10000, 32})
    ->Args({20000, 4})
    ->Iterations(measuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A decoded texture's way onto the device as the start-up's loads take it: created from RGBA pixels of
// range(0) x range(0), converted to the device's order, uploaded and destroyed again.
static void renderTextureUpload(benchmark::State& state)
{
	const int side = (int)state.range(0);
	if (!start())
	{
		state.SkipWithError("no OpenGL window could be made (set SDL_VIDEODRIVER=offscreen or DISPLAY)");
		return;
	}
	std::vector<unsigned char> pixels((size_t)side * side * 4);
	for (size_t i = 0; i < pixels.size(); ++i)
	{
		pixels[i] = (unsigned char)(i * 31 + i / 4096);
	}
	for (auto _ : state)
	{
		vessa::Texture* texture = vessa::renderSystem->createTexture(side, side, pixels.data(), vessa::Image::Format::RGBA);
		if (texture == nullptr)
		{
			state.SkipWithError("the texture could not be made");
			return;
		}
		vessa::renderSystem->destroyTexture(texture);
	}
	state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(renderTextureUpload)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
