/*
 * Gives the hover level a screen: a fake window and render system, the UI and particle libraries,
 * and a small dataset loaded from files written into the test's working folder. The order of setup
 * follows the dependencies, from window and renderer through the libraries to the dataset, and
 * teardown goes back the other way before the level itself is cleared. A separate recorder stores
 * draw calls so tests can look them up by kind and colour.
 */
#include "support/MapViewFixture.h"

#include <filesystem>
#include <fstream>

#include "dorvik/Exception.h"

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/UiTextures.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

namespace tarvos::test
{
	namespace
	{
		// The image names are built from a base, a pose and an optional expression, as in
		// "cook_stand-smile". A border image is 2 larger on every side: 40 x 60 becomes 44 x 64.
		// "cook_stand-frown" has none, which gives tests an image without a border. "cook_combo"
		// nests the composite "badge", which in turn refers to a skin image. The container "main"
		// has a fractional and partly negative offset, 12.7 and -30.6, so rounding and sign show
		// up in positions.
		const char* const levelGui = R"(<?xml version="1.0" encoding="utf-8"?>
<Level>
	<Texture filename="graphics/scene37_sheet" prefix_images="0" load_mode="on_demand">
		<Image name="cook_stand" rect="0,0,40,60"/>
		<Image name="cook_wave" rect="0,0,30,50"/>
		<Image name="cook_stand-smile" rect="0,0,10,8"/>
		<Image name="cook_stand-frown" rect="0,0,12,8"/>
		<Image name="cook_stand_tarvos_border_image" rect="0,0,44,64"/>
		<Image name="cook_wave_tarvos_border_image" rect="0,0,34,54"/>
		<Image name="cook_stand-smile_tarvos_border_image" rect="0,0,14,12"/>
		<Image name="shadow" rect="0,0,30,10"/>
		<Image name="progress" rect="0,0,20,4"/>
		<Image name="progress_back" rect="0,0,24,6"/>
		<Image name="floor" rect="0,0,64,64"/>
		<SkinImage name="frame" x="0" y="0" w="8" h="8" skin_rect="2,2,4,4"/>
	</Texture>
	<CompositeImage name="badge" size="8,8">
		<ImageRef name="frame" rect="0,0,8,8"/>
	</CompositeImage>
	<CompositeImage name="cook_combo" size="40,60">
		<ImageRef name="cook_stand" rect="0,0,40,30"/>
		<ImageRef name="badge" rect="0,30,8,8"/>
		<ImageRef name="cook_wave" rect="0,38,30,22"/>
	</CompositeImage>
	<Container name="root" rect="0,0,1820,1024">
		<Container name="main" rect="12.7,-30.6,1820,1024">
			<Container name="map_layers" rect="0,0,1820,1024"/>
			<Container name="overlays" rect="0,0,1820,1024"/>
		</Container>
	</Container>
</Level>
)";
	} // namespace

	// Line lists are stored as "lines" and every other operation as "plain". The points are
	// copied, so the record doesn't depend on the caller's vertex array, and the rectangle stays
	// unset.
	bool DrawRecorder::render(const vessa::RenderOperation& operation, const vessa::PlainVertex* vertices, int count,
	                          const vessa::Color& color)
	{
		Draw draw;
		draw.kind = (operation == vessa::RenderOperation::LineList ? "lines" : "plain");
		draw.color = color;
		for (int i = 0; i < count; ++i)
		{
			draw.points.push_back(mvec2(vertices[i].x, vertices[i].y));
		}
		this->draws.push_back(draw);
		return true;
	}

	// Stored with the rectangle and no points, unlike the draws recorded by render().
	bool DrawRecorder::drawRect(const mrect& rect, const vessa::Color& color)
	{
		this->draws.push_back(Draw{"rect", rect, color, {}});
		return true;
	}

	bool DrawRecorder::drawFilledRect(const mrect& rect, const vessa::Color& color)
	{
		this->draws.push_back(Draw{"filled", rect, color, {}});
		return true;
	}

	// Both kind and colour must match exactly. The result holds copies in drawing order and is
	// empty when nothing matches.
	std::vector<DrawRecorder::Draw> DrawRecorder::of(const std::string& kind, const vessa::Color& color) const
	{
		std::vector<Draw> result;
		for (const Draw& draw : this->draws)
		{
			if (draw.kind == kind && draw.color == color)
			{
				result.push_back(draw);
			}
		}
		return result;
	}

	void MapViewTest::writeLevelFiles()
	{
		// The temporary stream closes at the end of this statement, so the file is complete before
		// anything loads it. The paths are relative and land in the test's working folder.
		std::ofstream("scene37_level.gui") << levelGui;
		std::filesystem::create_directories("graphics");
		// At 64 x 64 the sheet is just large enough for the biggest image rectangles, such as
		// "floor". The images overlap, as their sizes matter here and not their pixels.
		support::writePng("graphics/scene37_sheet.png", 64, 64);
	}

	void MapViewTest::writeParticleFile(const std::string& name, const std::string& dimensions)
	{
		std::ofstream file(name);
		// Without dimensions the file has a space but no emitter at all, which is a different case
		// from an emitter of size zero.
		if (dimensions.empty())
		{
			file << "<System><Space name=\"only\"/></System>";
		}
		else
		{
			file << "<System><Space name=\"only\"><Emitter dimensions=\"" << dimensions << "\"/></Space></System>";
		}
	}

	void MapViewTest::SetUp()
	{
		HoverTest::SetUp();
		vessa::_fillSymbolicColors();
		// Window and renderer are set before the libraries start, so these find both globals in
		// place.
		this->window = new support::FakeWindow();
		vessa::window = this->window;
		this->render = new support::FakeRenderSystem();
		vessa::renderSystem = this->render;
		this->render->create(vessa::RenderSystem::Options());
		// The dataset names its texture without an extension, and the sheet is written as a PNG.
		vessa::setTextureExtensions(darray<dstr>{".png"});
		vessaui::init();
		vessaparticle::init();
		vessauiparticle::init();
		vessauiparticle::setDefaultPath("");
		writeLevelFiles();
		// A test can turn this off to create and load a dataset itself; the files are already
		// written by then. Don't call object() in that case before a dataset is set.
		if (!this->loadDataset)
		{
			return;
		}
		this->dataset = new vessaui::Dataset("scene37_level.gui");
		try
		{
			this->dataset->load();
		}
		catch (const dorvik::_Exception& e)
		{
			// Turns the exception into a fatal failure with its message. The test body is then
			// skipped, but TearDown() still runs.
			FAIL() << e.getMessage();
		}
	}

	void MapViewTest::TearDown()
	{
		// The map's objects go first: the observers hold pointers into them, the dataset into neither.
		delete this->dataset;
		this->dataset = nullptr;
		// The libraries go down in the reverse of the order in which they were started.
		vessauiparticle::destroy();
		vessaparticle::destroy();
		vessaui::destroy();
		// Global settings that a test may have changed; this and the lines below reset them for
		// the tests that follow.
		vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
		vessaui::setCursorPosition(mvec2());
		vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg"});
		// Deleted before the global is cleared, so its destructor still finds the pointer set; the
		// window is handled the same way.
		delete this->render;
		vessa::renderSystem = nullptr;
		delete this->window;
		vessa::window = nullptr;
		HoverTest::TearDown();
	}

	vessaui::Object* MapViewTest::object(const char* name) const
	{
		return this->dataset->getObject(name);
	}

	// Base and pose together match the image "cook_stand", and the size equals that image's 40 x
	// 60. Both are set on the object itself, so its definition stays as addInteractable() made it.
	game::Interactable* MapViewTest::addCook(const dstr& id, const ludra::Position2& position)
	{
		game::Interactable* cook = this->addInteractable(id, position, ludra::Position2(40, 60));
		cook->imageBaseName = "cook";
		cook->pose = "_stand";
		return cook;
	}

	// Keeps the log order and skips other tags, even when their message contains the text.
	darray<dstr> MapViewTest::lines(const dstr& text)
	{
		darray<dstr> result;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			if (line.tag == "tarvos" && line.message.contains(text))
			{
				result.add(line.message);
			}
		}
		return result;
	}
} // namespace tarvos::test
