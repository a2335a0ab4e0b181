#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "dorvik/Exception.h"
#include "lettra/lettra.h"
#include "lettrattf/lettrattf.h"
#include "support/ContentFixture.h"
#include "support/Framework.h"
#include "support/RunFolder.h"
#include "support/Sounds.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace game
{
	using MouseType = vessa::Window::MouseInputEvent::Type;

	// A scene that writes the dialog results it receives into the journal.
	class Caller : public vantor::scene::Base
	{
	public:
		explicit Caller(support::Journal& journal) : vantor::scene::Base(""), journal(journal) { setCustomName("caller"); }
		support::Journal& journal;
		Base* recreate() override { return new Caller(journal); }
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override
		{
			journal.push_back(std::string(dialogName.c_str()) + " " + std::to_string(buttonIndex) + " " + inputContext.c_str());
		}
	};

	// The scene framework on the fake window and the recording render back-end, in the staged run
	// folder with the pack's fonts and its shared datasets ("texts", "gui", "game"), the logical
	// viewport 1365 x 1024 mapped onto the fake window, and a caller scene running.
	class ScreensTest : public support::FrameworkTest
	{
	protected:
		std::unique_ptr<support::SilentAudio> audio;
		vessaui::Dataset* texts = nullptr;
		vessaui::Dataset* gui = nullptr;
		vessaui::Dataset* game = nullptr;
		Caller* caller = nullptr;

		ScreensTest() { withRenderLibrary = true; }

		void SetUp() override
		{
			content::enterRunFolder();
			audio = std::make_unique<support::SilentAudio>(false);
			FrameworkTest::SetUp();
			lettra::init();
			lettrattf::init();
			content::registerGameFonts();
			vessaui::setSupportedLocalizations(darray<dstr>{"en", "de"});
			vessaui::setDefaultLocalization("en");
			vessaui::setLocalization("en");
			vessaui::setViewport(mrect(0.0f, 0.0f, 1365.0f, 1024.0f));
			global->guiPath = "data/gui/definitions/normal";
			try
			{
				texts = new vessaui::Dataset("data/gui/texts.dts");
				texts->setTextsPaths(darray<dstr>{"texts/global"});
				texts->load();
				gui = new vessaui::Dataset("data/graphics/gui.dts");
				gui->setTextsPaths(darray<dstr>{""});
				gui->load();
				game = new vessaui::Dataset("data/graphics/game.dts");
				game->setTextsPaths(darray<dstr>{""});
				game->load();
			}
			catch (dorvik::_Exception& e)
			{
				throw std::runtime_error(e.getFullMessage().c_str());
			}
			support::Journal& journal = this->journal;
			manager()->registerScene("caller", [&journal]() { return new Caller(journal); });
		}
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			delete game;
			delete gui;
			delete texts;
			lettrattf::destroy();
			lettra::destroy();
			FrameworkTest::TearDown();
			audio.reset();
		}
		// Switches to the caller scene after the menus were registered, so their datasets load.
		void start()
		{
			manager()->switchScene("caller");
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
			caller = static_cast<Caller*>(manager()->getScene());
			clearJournal();
		}
		void frame(float delta = 1.0f / 60.0f)
		{
			manager()->_processEvents();
			manager()->update(delta);
		}
		void frames(int count, float delta = 1.0f / 60.0f)
		{
			for (int i = 0; i < count; ++i)
			{
				frame(delta);
			}
		}
		// A click on the object's centre, from layout space to the fake window's pixels.
		void click(vessaui::Object* object)
		{
			mvec2 centre = object->getDerivedPosition() + object->getSize() / 2.0f;
			mrect viewport = vessaui::getViewport();
			mvec2 pixel(centre.x * window->getWidth() / viewport.w, centre.y * window->getHeight() / viewport.h);
			queueMouse(MouseType::Down, pixel);
			queueMouse(MouseType::Up, pixel);
			deliver();
		}
		void pressKey(const vessa::Key& key)
		{
			vantor::input->registerKey(key);
			vantor::input->onKeyDown(key);
			vantor::input->onKeyUp(key);
		}
		static dstr textKey(vantor::Context* context, const dstr& name)
		{
			return context->getDataset()->getObject<vessaui::LabelBase>(name)->getTextKey();
		}
	};
} // namespace game
