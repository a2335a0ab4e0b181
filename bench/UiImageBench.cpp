/*
 * Times drawing 1000 skin images and 1000 tile images on the recording back-end, each with stored
 * vertex lists reused or rebuilt. A Scene installs the fake window and renderer as the vessa
 * globals, starts the UI library and cuts all images from one texture. Each timed frame draws
 * every image, adds up the vertices and then calls endFrame(), so the count is read before the
 * flush.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"
#include "vessaui/SkinImage.h"
#include "vessaui/Texture.h"
#include "vessaui/TileImage.h"
#include "vessaui/vessaui.h"

namespace
{
	const int imageCount = 1000;

	// The UI library on the recording render back-end, with one 64 x 64 texture that every image is
	// cut from; the recorded device calls are dropped after each frame.
	struct Scene
	{
		// Plain pointers, because both must outlive vessaui::destroy() and are deleted at a set
		// point in the destructor.
		support::FakeWindow* window = new support::FakeWindow();
		support::FakeRenderSystem* render = new support::FakeRenderSystem();
		std::unique_ptr<vessaui::Texture> texture;
		std::vector<std::unique_ptr<vessaui::SkinImage>> skins;
		std::vector<std::unique_ptr<vessaui::TileImage>> tiles;

		Scene()
		{
			vessa::_fillSymbolicColors();
			vessa::window = this->window;
			vessa::renderSystem = this->render;
			this->render->create(vessa::RenderSystem::Options());
			vessaui::init();
			vessa::Texture* pixels = this->render->createTexture(64, 64, vessa::Color::White, vessa::Image::Format::RGBA);
			this->texture = std::make_unique<vessaui::Texture>("atlas", "", pixels, false);
			for (int i = 0; i < imageCount; ++i)
			{
				auto skin = std::make_unique<vessaui::SkinImage>(this->texture.get(), "skin", mrect(0, 0, 30, 30));
				// A 10 x 10 centre inside a 30 x 30 image leaves a border 10 wide on each side.
				skin->setSkinRect(mrect(10, 10, 10, 10));
				// Odd images tile their borders and even ones do not, so each run covers both
				// kinds, 500 of each.
				skin->setTiledBorders(i % 2 == 1);
				this->skins.push_back(std::move(skin));
				auto tile = std::make_unique<vessaui::TileImage>(this->texture.get(), "tile", mrect(0, 0, 32, 32));
				this->tiles.push_back(std::move(tile));
			}
		}
		// Order matters: the images hold a plain pointer to the texture, so they go first, then
		// the texture, the UI library and finally the render system and window.
		~Scene()
		{
			this->skins.clear();
			this->tiles.clear();
			this->texture.reset();
			vessaui::destroy();
			delete this->render;
			vessa::renderSystem = nullptr;
			delete this->window;
			vessa::window = nullptr;
		}
		void endFrame()
		{
			this->render->device.clear();
			this->render->_flushFrame(true);
		}
	};

	// Lays 1000 images out as 40 columns by 25 rows on a 25-unit pitch: image 41 starts at (25,
	// 25). At 120 x 60 they overlap their neighbours. grow changes the width only.
	mrect placeOf(int i, float grow)
	{
		return mrect((float)(i % 40) * 25.0f, (float)(i / 40) * 25.0f, 120.0f + grow, 60.0f);
	}

	// Skins: the same rectangles every frame hit the stored vertex lists; a rectangle that grows
	// each frame builds every list anew.
	void BM_SkinImages(benchmark::State& state)
	{
		Scene scene;
		const bool cached = (state.range(0) == 1);
		int64_t vertices = 0;
		int frame = 0;
		for (auto _ : state)
		{
			// The width moves from 120 to 129.99 in steps of 0.01 and starts over after 1000
			// frames, so two successive frames never ask for the same rectangle.
			float grow = (cached ? 0.0f : (float)(frame % 1000) * 0.01f);
			for (int i = 0; i < imageCount; ++i)
			{
				scene.skins[(size_t)i]->draw(placeOf(i, grow), vessa::Color::White);
			}
			vertices += scene.render->getVertexCount();
			scene.endFrame();
			++frame;
		}
		state.counters["vertices"] = benchmark::Counter((double)vertices, benchmark::Counter::kIsRate);
		state.SetLabel(cached ? "cached" : "rebuilt every frame");
	}
	BENCHMARK(BM_SkinImages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

	// Tiles 32 x 32 over 120 x 60: a still pattern reuses its list; a scrolling one rebuilds it.
	void BM_TileImages(benchmark::State& state)
	{
		Scene scene;
		const bool cached = (state.range(0) == 1);
		int64_t vertices = 0;
		int frame = 0;
		for (auto _ : state)
		{
			for (int i = 0; i < imageCount; ++i)
			{
				vessaui::TileImage* tile = scene.tiles[(size_t)i].get();
				if (!cached)
				{
					// Moves half a unit a frame, from 0 to 31.5. The wrap at frame 64 comes where
					// the shift would reach 32, one full tile width.
					tile->setScroll(mvec2((float)(frame % 64) * 0.5f, 0.0f));
				}
				tile->draw(placeOf(i, 0.0f), vessa::Color::White);
			}
			vertices += scene.render->getVertexCount();
			scene.endFrame();
			++frame;
		}
		state.counters["vertices"] = benchmark::Counter((double)vertices, benchmark::Counter::kIsRate);
		state.SetLabel(cached ? "cached" : "scrolling");
	}
	BENCHMARK(BM_TileImages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
