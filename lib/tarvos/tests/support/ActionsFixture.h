#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "support/LuaFixture.h"
#include "support/TempDir.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace tarvos::test
{
	// A fresh Lua state with "tarvos.Interpreter" and "tarvos.actions", a framework game state running the
	// map "test_map" whose environment table actions run in, the global log(text) that appends to the list
	// calls() reads, and owners with ids. The working folder is a fresh resource root while the test runs.
	class ActionsTest : public bindra::test::LuaTest
	{
	protected:
		support::TempDir root;
		// The framework's game state; its map is named "test_map".
		std::unique_ptr<GameState> running;
		std::unique_ptr<Interpreter> interpreter;

		void SetUp() override;
		void TearDown() override;

		// Every call of log() in order, joined by ",".
		dstr calls();
		// A script of these action texts, as the builder writes it.
		static SequenceScript* scriptOf(const darray<dstr>& actions, bool looping = false);
		// Appends to the fixture's interpreter.
		void queue(const darray<dstr>& actions, bool looping = false);
		// A map object with this id, owned by the fixture, for interpreters that report their owner.
		game::MapObject* ownerWithId(const dstr& id);
		// The "tarvos" log lines that contain the text, without the level prefix.
		darray<dstr> tarvosLines(const dstr& text);
		// A file below the resource root.
		void writeFile(const dstr& path, const dstr& content);

	private:
		darray<std::unique_ptr<game::MapObject>> owners;
	};
} // namespace tarvos::test
