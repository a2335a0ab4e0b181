#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dorvik/Exception.h"
#include "support/UiFixture.h"
#include "vantor/GameState.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"

namespace support
{
	// What the framework's objects did, in order, as "<name>.<call>" entries.
	using Journal = std::vector<std::string>;

	// Writes every call the scene manager makes on a context into the journal.
	template <class B> class Recorded : public B
	{
	public:
		// Without a dataset unless asked: the name then is only the custom name.
		Recorded(const dstr& name, Journal& journal, bool withDataset = false) : B(withDataset ? name : dstr("")), journal(journal)
		{
			this->setCustomName(name);
		}
		~Recorded() override { note("deleted"); }

		Journal& journal;

		void note(const std::string& call) { journal.push_back(std::string(this->getName().c_str()) + "." + call); }
		void setup() override
		{
			B::setup();
			note("setup");
		}
		void blockInput() override
		{
			B::blockInput();
			note("blockInput");
		}
		void update() override { note("update"); }
		void updateInactive() override { note("updateInactive"); }
		void draw() override { note("draw"); }
		void processEvents() override { note("processEvents"); }
		bool refresh() override
		{
			note("refresh");
			return false;
		}
		void onFocusChanged(bool focused) override { note(focused ? "focus" : "blur"); }
		void onInputModeChanged(const vessa::InputMode& /*mode*/) override { note("inputMode"); }
		void onWindowSizeChanged(int width, int height, bool /*fullscreen*/) override
		{
			note("size " + std::to_string(width) + "x" + std::to_string(height));
		}
	};

	class TestScene : public Recorded<vantor::scene::Base>
	{
	public:
		using Recorded::Recorded;
		// Thrown from update when set.
		bool throwInUpdate = false;

		vantor::scene::Base* recreate() override { return new TestScene(this->getName(), this->journal); }
		void playPlaylist() override { note("playPlaylist"); }
		void finish() override
		{
			vantor::scene::Base::finish();
			note("finish");
		}
		void update() override
		{
			note("update");
			if (throwInUpdate)
			{
				throw dorvik::_Exception("the scene broke", "TestScene", 7);
			}
		}
	};

	// A menu whose visibility the test sets.
	template <class B> class TestMenu : public Recorded<B>
	{
	public:
		using Recorded<B>::Recorded;
		bool visible = false;
		bool animated = false;
		bool isVisible() const override { return visible; }
		bool isVisibilityAnimated() const override { return animated; }
	};
	using TestOverlay = TestMenu<vantor::menu::Overlay>;
	using TestDialog = TestMenu<vantor::menu::Dialog>;

	class TestTransition : public TestMenu<vantor::menu::Transition>
	{
	public:
		using TestMenu::TestMenu;
		void onTransitionStart(int mode, float speed) override { note("start " + std::to_string(mode) + " " + std::to_string(speed)); }
	};

	class TestGlobal : public vantor::Global
	{
	public:
		explicit TestGlobal(Journal& journal) : vantor::Global("gui", "Maker", "Kitchen Test"), journal(journal) { exitOnError = false; }

		Journal& journal;
		int exitCode = -1;

		using vantor::Global::_drawPreLoading;

		vantor::Context* createPreLoading() override { return nullptr; }
		// Makes the transition menu when set.
		std::function<vantor::menu::Transition*()> transitionFactory;

		vantor::menu::Transition* createTransition() override
		{
			return (transitionFactory ? transitionFactory() : new TestTransition("transition", journal));
		}
		void onQuit(bool) override { journal.push_back("global.onQuit"); }
		void onWindowFocusChanged(bool focused) override { journal.push_back(focused ? "global.focus" : "global.blur"); }
		void onLowMemoryWarning() override { journal.push_back("global.onLowMemoryWarning"); }
		void _updateFrame() override { journal.push_back("global._updateFrame"); }
		void _loadResources() override { journal.push_back("global._loadResources"); }
		void _exitProcess(int code) override { exitCode = code; }
	};

	// The framework started over the fake window and the recording render system, with a test
	// global object; the journal collects what its objects were asked to do.
	class FrameworkTest : public UiTest
	{
	protected:
		Journal journal;
		TestGlobal* global = nullptr;
		vantor::GameState gameState;
		vantor::TempState tempState;
		// The application's transition menu when set before SetUp; else a recorded one.
		std::function<vantor::menu::Transition*()> transitionFactory;

		void SetUp() override
		{
			UiTest::SetUp();
			this->global = new TestGlobal(this->journal);
			this->global->transitionFactory = this->transitionFactory;
			vantor::init(this->global, &this->gameState, &this->tempState, false);
			this->window->setSystemDelegate(vantor::sceneManager);
			// As the application installs it: the controller delegate stays unset.
			this->window->setKeyboardDelegate(vantor::input);
			this->window->setMouseDelegate(vantor::input);
			this->window->setTouchDelegate(vantor::input);
		}
		void TearDown() override
		{
			this->window->setKeyboardDelegate(nullptr);
			this->window->setMouseDelegate(nullptr);
			this->window->setTouchDelegate(nullptr);
			this->window->setSystemDelegate(nullptr);
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			delete this->global;
			UiTest::TearDown();
		}

		vantor::SceneManager* manager() const { return vantor::sceneManager; }
		void registerScene(const std::string& name)
		{
			Journal& journal = this->journal;
			manager()->registerScene(name, [name, &journal]() { return new TestScene(name.c_str(), journal); });
		}
		// The journal from now on.
		void clearJournal() { this->journal.clear(); }
		std::vector<dstr> vantorLines() const { return this->log.lines("vantor"); }
		// Events through the window's own queue and dispatch, as a frame's input arrives.
		void queueMouse(const vessa::Window::MouseInputEvent::Type& type, const mvec2& position, const vessa::Key& key = vessa::Key::MouseL)
		{
			this->window->queueMouseEvent(type, position, key);
		}
		void queueKey(bool down, const vessa::Key& key)
		{
			this->window->queueKeyEvent(down ? vessa::Window::KeyInputEvent::Type::Down : vessa::Window::KeyInputEvent::Type::Up, key, 0);
		}
		void deliver() { this->window->checkEvents(); }
	};
} // namespace support
