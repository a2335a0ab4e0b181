/*
 * Brings up the lower libraries and points their global managers at objects the fixture owns, then
 * undoes this after the test. SetUp declares the Lua classes before it calls tarvos::init.
 * TearDown goes backwards: kelda if it is running, then tarvos, then the global pointers, and the
 * Lua state last.
 */
#include "support/KeldaStartup.h"

#include "bindra/Modules.h"
#include "kelda/kelda.h"
#include "ludra/DataManager.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "vantor/GameState.h"
#include "vantor/TempState.h"
#include "vantor/vantor.h"

// Openers of lower libraries without a public header, run here as their start-ups would.
namespace ludra::api
{
	void registerClasses();
}

namespace vantor::api
{
	void registerIObservableClass();
	void registerIObservableAnimatorClass();
} // namespace vantor::api

namespace kelda::test
{
	void StartupTest::SetUp()
	{
		LuaTest::SetUp();
		tarvos::menu::overlay::LuaConsole::_resetLogHook();
		// The factories start from an empty table. The copy in saved was taken when the fixture
		// was constructed, and TearDown puts it back.
		tarvos::mapObjectFactories.clear();
		bindra::lib_mvec2::registerClasses();
		ludra::api::registerClasses();
		vantor::api::registerIObservableClass();
		vantor::api::registerIObservableAnimatorClass();
		vantor::GameState::_registerLuaMethods();
		vantor::TempState::_registerLuaMethods();
		// The scene framework's scene class, until it opens one itself.
		bindra::declareClass("vantor.scene.Base", bindra::_classBaseName(), "");
		bindra::endTable();
		ludra::dataManager = this->manager.get();
		vantor::gameState = this->state.get();
		vantor::tempState = this->temp.get();
		vantor::input = this->input.get();
		tarvos::init(nullptr, nullptr);
	}

	void StartupTest::TearDown()
	{
		// A null pointer here means kelda is not running, so there is nothing to shut down.
		if (kelda::gameState != nullptr)
		{
			kelda::destroy();
		}
		tarvos::destroy();
		ludra::dataManager = nullptr;
		vantor::gameState = nullptr;
		vantor::tempState = nullptr;
		vantor::input = nullptr;
		tarvos::mapObjectFactories = this->saved;
		tarvos::menu::overlay::LuaConsole::_resetLogHook();
		LuaTest::TearDown();
	}

	darray<dstr> StartupTest::keldaLines()
	{
		darray<dstr> lines;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			if (line.tag == logTag)
			{
				lines.add(line.message);
			}
		}
		return lines;
	}
} // namespace kelda::test
