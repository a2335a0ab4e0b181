#pragma once

#include <string>
#include <vector>

#include "support/HoverFixture.h"
#include "vessa/Color.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/RenderSystem.h"

namespace support
{
	class FakeRenderSystem;
	class FakeWindow;
} // namespace support

namespace vessaui
{
	class Dataset;
	class Object;
} // namespace vessaui

namespace tarvos::test
{
	// Every rectangle, filled rectangle and line list drawn, with its colour.
	class DrawRecorder : public vessa::RenderInterceptor
	{
	public:
		struct Draw
		{
			// "rect", "filled" or "lines".
			std::string kind;
			mrect rect;
			vessa::Color color;
			std::vector<mvec2> points;
		};
		std::vector<Draw> draws;

		bool render(const vessa::RenderOperation& operation, const vessa::PlainVertex* vertices, int count,
		            const vessa::Color& color) override;
		bool drawRect(const mrect& rect, const vessa::Color& color) override;
		bool drawFilledRect(const mrect& rect, const vessa::Color& color) override;
		// The draws of that kind with exactly that colour.
		std::vector<Draw> of(const std::string& kind, const vessa::Color& color) const;
	};

	// The running level of HoverTest shown through the UI library on the recording render system: the
	// particle libraries started, the level dataset "scene37_level.gui" and its textures written into the
	// working folder. Its images (all from one texture, plain alpha-blended images unless named):
	// cook_stand 40 x 60, cook_wave 30 x 50, cook_stand-smile 10 x 8, cook_stand-frown 12 x 8, their
	// border images cook_stand_tarvos_border_image 44 x 64, cook_wave_tarvos_border_image 34 x 54,
	// cook_stand-smile_tarvos_border_image 14 x 12 (no border image for cook_stand-frown), shadow 30 x 10,
	// progress 20 x 4, progress_back 24 x 6, floor 64 x 64, and the composite cook_combo 40 x 60 of
	// cook_stand, the composite badge (of the skin image frame) and cook_wave. Objects: root > main (at 12.7, -30.6) > map_layers and
	// overlays, all 1820 x 1024.
	class MapViewTest : public HoverTest
	{
	protected:
		support::FakeWindow* window = nullptr;
		support::FakeRenderSystem* render = nullptr;
		vessaui::Dataset* dataset = nullptr;
		// Cleared before SetUp: the test's scene loads the level dataset itself.
		bool loadDataset = true;

		void SetUp() override;
		void TearDown() override;

		// Writes the dataset and its texture into the working folder.
		static void writeLevelFiles();
		// A particle file in the dataset's folder with one emitter of those dimensions ("" for none).
		static void writeParticleFile(const std::string& name, const std::string& dimensions);
		vessaui::Object* object(const char* name) const;
		// An interactable of size 40 x 60 showing the image base "cook" with the pose "_stand".
		game::Interactable* addCook(const dstr& id, const ludra::Position2& position = ludra::Position2(100, 200));
		// Logged warnings and errors under the framework's tag that contain the text.
		darray<dstr> lines(const dstr& text);
	};
} // namespace tarvos::test
