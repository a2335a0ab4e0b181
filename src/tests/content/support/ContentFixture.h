#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/String.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/KeepGlLoaded.h"
#include "support/Languages.h"
#include "support/LogCapture.h"
#include "support/RequireDisplay.h"
#include "support/RunFolder.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

namespace content
{
	// The pack's two fonts under the names the game's screens ask for (the English rows, at scale 1).
	inline void registerGameFonts()
	{
		struct Row
		{
			const char* name;
			const char* file;
			float height;
			float lineHeight;
			float descender;
		};
		const Row rows[] = {{"default", "Comfortaa-Bold.ttf", 26, 30, 0}, {"big", "Comfortaa-Bold.ttf", 36, 38, 0},
		                    {"score", "Comfortaa-Bold.ttf", 40, 36, 0},   {"script", "Lobster.otf", 60, 48, 6},
		                    {"levels", "Comfortaa-Bold.ttf", 40, 36, 0},  {"credits", "Comfortaa-Bold.ttf", 24, 28, 0}};
		for (const Row& row : rows)
		{
			lettra::renderer->registerFont(new lettrattf::FontTtf(dstr("data/gui/fonts/") + row.file, row.name, row.height, 1.0f,
			                                                      row.lineHeight, row.descender, 0.0f, 0.0f, false));
		}
		lettra::renderer->registerFontAlias("big", "buttons");
		lettra::renderer->registerFontAlias("default", "log");
		lettra::renderer->registerFontAlias("default", "editor");
	}

	// One GUI definition as the scene framework loads it: named after its path, the name as folder.
	inline vessaui::Dataset* loadDefinition(const dstr& name)
	{
		vessaui::Dataset* dataset = new vessaui::Dataset("data/gui/definitions/normal/" + name + ".gui", name, true);
		try
		{
			dataset->load();
		}
		catch (dorvik::_Exception& e)
		{
			throw std::runtime_error(e.getFullMessage().c_str());
		}
		return dataset;
	}

	// The render library's OpenGL back-end on a hidden window, the text library with the pack's fonts and
	// the UI library with every debug exception on, viewing the game's 1365x1024 layout space. Stops
	// what it started.
	class UiLibraries
	{
	public:
		static constexpr int width = 1280;
		static constexpr int height = 720;

		UiLibraries() = default;
		UiLibraries(const UiLibraries&) = delete;
		UiLibraries& operator=(const UiLibraries&) = delete;
		~UiLibraries() { this->stop(); }

		// False when no GL-capable window could be made (the render library is left running for stop).
		bool start()
		{
			if (std::getenv("DISPLAY") == nullptr)
			{
				setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			support::keepGlLoaded();
			vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
			this->renderStarted = true;
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			if (!vessa::createWindow(width, height, false, "content test"))
			{
				return false;
			}
			lettra::init();
			lettrattf::init();
			vessaui::init();
			vessaparticle::init();
			vessauiparticle::init();
			// Where the game's particle files lie as seen from a definition's folder (data/gui/definitions/normal).
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			this->uiStarted = true;
			vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
			// The languages the game offers, so that every one of them can be switched to.
			vessaui::setSupportedLocalizations(shippedLocalizations());
			vessaui::setDefaultLocalization("en");
			vessaui::setLocalization("en");
			registerGameFonts();
			vessaui::setViewport(mrect(0, 0, 1365, 1024));
			vessa::renderSystem->setViewport(mrect(0, 0, (float)width, (float)height));
			vessa::renderSystem->setOrthoProjection(mrect(0, 0, 1365, 1024));
			return true;
		}

		void stop()
		{
			if (this->uiStarted)
			{
				vessauiparticle::destroy();
				vessaparticle::destroy();
				vessaui::destroy();
				lettrattf::destroy();
				lettra::destroy();
				this->uiStarted = false;
			}
			if (this->renderStarted)
			{
				vessa::destroy();
				this->renderStarted = false;
			}
		}

	private:
		bool renderStarted = false;
		bool uiStarted = false;
	};

	// The libraries of UiLibraries, started in the staged run folder for each test.
	class GlContent : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		static constexpr int width = UiLibraries::width;
		static constexpr int height = UiLibraries::height;

		void SetUp() override
		{
			enterRunFolder();
			if (!this->libraries.start())
			{
				OLVENA_SKIP_OR_FAIL("no GL-capable window");
			}
			// What the start-up said (the debug switches' own warning among it) is no finding.
			this->log.clear();
		}
		void TearDown() override { this->libraries.stop(); }

		// The shared datasets as the game creates them: texts from texts/global, "gui" and "game" with one
		// empty texts folder; "gui" then takes the extra texture definitions the game includes.
		void loadSharedDatasets()
		{
			try
			{
				this->_loadSharedDatasets();
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
		}

		void _loadSharedDatasets()
		{
			this->texts = new vessaui::Dataset("data/gui/texts.dts");
			this->texts->setTextsPaths(darray<dstr>{"texts/global"});
			this->texts->load();
			this->gui = new vessaui::Dataset("data/graphics/gui.dts");
			this->gui->setTextsPaths(darray<dstr>{""});
			this->gui->load();
			this->gui->parseGlobalInclude("data/graphics/../graphics/additional/*.tex");
			this->game = new vessaui::Dataset("data/graphics/game.dts");
			this->game->setTextsPaths(darray<dstr>{""});
			this->game->load();
		}

		vessaui::Dataset* loadDefinition(const dstr& name) { return content::loadDefinition(name); }

		vessaui::Dataset* texts = nullptr;
		vessaui::Dataset* gui = nullptr;
		vessaui::Dataset* game = nullptr;

	private:
		UiLibraries libraries;
	};
} // namespace content
