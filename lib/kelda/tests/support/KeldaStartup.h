#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "support/LuaCases.h"
#include "support/LuaFixture.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"

namespace kelda::test
{
	// The game framework started on a fresh Lua state with this framework's objects published as the
	// game's, as the game's start-up leaves them before this framework starts (which the test does).
	class StartupTest : public bindra::test::LuaTest
	{
	protected:
		std::map<dstr, tarvos::MapObjectFactory> saved = tarvos::mapObjectFactories;
		std::unique_ptr<DataManager> manager = std::make_unique<DataManager>("data", "database");
		std::unique_ptr<GameState> state = std::make_unique<GameState>();
		std::unique_ptr<TempState> temp = std::make_unique<TempState>();
		std::unique_ptr<vantor::Input> input = std::make_unique<vantor::Input>();

		void SetUp() override;
		// Shuts this framework down when the test left it started.
		void TearDown() override;

		// Captured messages with this library's tag, in order.
		darray<dstr> keldaLines();
	};
} // namespace kelda::test
