#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/console.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/FrameworkLua.h"
#include "support/MonoFont.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "tarvos/menu/overlay/LuaError.h"
#include "tarvos/tarvos.h"
#include "vessaui/EditBox.h"
#include "vessaui/Event.h"
#include "vessaui/Label.h"
#include "vessaui/vessaui.h"

namespace tarvos::test
{
	// The fixed-metric test font with the brackets, digits and signs the console writes.
	class ConsoleFont : public support::MonoFont
	{
	public:
		explicit ConsoleFont(const dstr& name) : support::MonoFont(name)
		{
			for (char c : std::string("[]/-:.,=+<>()'\"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_"))
			{
				this->glyphs[(lettra::CharCode)c] = support::GlyphSpec{6, 8, 0, 8, 6.0f, 8.0f, 2.0f, 0.0f};
			}
		}
	};

	// The game layer's console on the fixture dataset "console"; every batch of lines it shows is kept.
	class TestConsole : public menu::overlay::LuaConsole
	{
	public:
		TestConsole() : LuaConsole("console")
		{
			logTemplateName = "label_log_template";
			codeEditBoxName = "editbox_code";
			runButtonName = "button_run";
		}
		std::vector<darray<dstr>> batches;
		// Without labels: only the batches are kept.
		bool keepOnly = false;

		using LuaConsole::_executeLine;
		using LuaConsole::_onRun;

		void _appendLogLines(const darray<dstr>& lines) override
		{
			batches.push_back(lines);
			if (!keepOnly)
			{
				LuaConsole::_appendLogLines(lines);
			}
		}
	};

	// The game layer's error overlay on the fixture dataset "errors".
	class TestErrors : public menu::overlay::LuaError
	{
	public:
		TestErrors() : LuaError("errors")
		{
			labelName = "label_text";
			scrollAreaName = "scroll_area";
		}
	};

	// The scene framework on a fresh Lua state with "tarvos.console", a text renderer with the test font
	// "Mono", a click sound, and the two overlays registered and published as the framework's.
	class OverlayTest : public support::FrameworkLuaTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;
		lettra::Renderer* savedRenderer = nullptr;
		TestConsole* console = nullptr;
		TestErrors* errors = nullptr;
		// The console's history file, when set before SetUp.
		dstr historyFilename;

		void SetUp() override
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(std::filesystem::path(data != nullptr ? data : TARVOS_TEST_DATA) / "gui", "gui",
			                      std::filesystem::copy_options::recursive);
			this->writeFiles();
			this->audio = std::make_unique<support::SilentAudio>(true);
			this->audio->addSound("click");
			support::FrameworkLuaTest::SetUp();
			api::registerConsoleModule();
			this->savedRenderer = lettra::renderer;
			lettra::renderer = new lettra::Renderer();
			lettra::renderer->registerFont(new ConsoleFont("Mono"));
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			this->global->clickSound = "click";
			vantor::input->registerKey(vessa::Key::Return);
			vantor::input->registerKey(vessa::Key::Escape);
			this->console = new TestConsole();
			this->console->historyFilename = this->historyFilename;
			this->errors = new TestErrors();
			this->manager()->registerOverlay(this->errors);
			this->manager()->registerOverlay(this->console);
			tarvos::errorOverlay = this->errors;
			tarvos::consoleOverlay = this->console;
			this->registerScene("menu");
			this->manager()->switchScene("menu");
			for (int i = 0; i < 3; ++i)
			{
				this->frame();
			}
		}
		void TearDown() override
		{
			support::FrameworkLuaTest::TearDown();
			EXPECT_EQ(tarvos::errorOverlay, nullptr) << "the overlays clear the framework's pointers when they go";
			EXPECT_EQ(tarvos::consoleOverlay, nullptr);
			delete lettra::renderer;
			lettra::renderer = this->savedRenderer;
			menu::overlay::LuaConsole::_resetLogHook();
			this->audio.reset();
		}
		// Files the test wants in the working folder before the framework starts.
		virtual void writeFiles() {}

		void frame()
		{
			this->manager()->_processEvents();
			this->manager()->update(0.016f);
		}
		void pressKey(const vessa::Key& key)
		{
			this->queueKey(true, key);
			this->queueKey(false, key);
			this->deliver();
			this->frame();
		}
		void click(const mvec2& point)
		{
			this->queueMouse(vessa::Window::MouseInputEvent::Type::Down, point);
			this->queueMouse(vessa::Window::MouseInputEvent::Type::Up, point);
			this->deliver();
			this->frame();
		}
		vessaui::EditBox* editBox() const { return dynamic_cast<vessaui::EditBox*>(this->console->getObject("editbox_code")); }
		// Managed players started so far: each click sound is one.
		int soundsPlayed()
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->getManagedPlayers().size();
		}
	};
} // namespace tarvos::test
