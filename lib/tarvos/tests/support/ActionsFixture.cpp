/*
 * Sets up a Lua state, a game state with a map and an interpreter for tests of action scripts, and
 * takes them down again in reverse order. A test passes actions to queue(), which wraps them in a
 * script and hands it to the interpreter. Scripts can call the Lua function log(), whose entries
 * calls() joins in order.
 */
#include "support/ActionsFixture.h"

#include <filesystem>
#include <fstream>

namespace tarvos::test
{
	void ActionsTest::SetUp()
	{
		LuaTest::SetUp();
		Interpreter::_registerLuaMethods();
		bindra::createEnvironment("test_map");
		this->running = std::make_unique<GameState>();
		this->running->map = new game::Map();
		this->running->map->name = "test_map";
		gameState = this->running.get();
		ASSERT_EQ(this->run("calls = {} function log(text) calls[#calls + 1] = tostring(text) end"), "");
		this->interpreter = std::make_unique<Interpreter>();
	}

	void ActionsTest::TearDown()
	{
		// Scripts release their Lua references, so they go before the state.
		this->interpreter.reset();
		this->owners.clear();
		gameState = nullptr;
		this->running.reset();
		EXPECT_EQ(currentInterpreter, nullptr);
		// The expectation above does not stop the run, so a leftover pointer is cleared here for
		// the next test.
		currentInterpreter = nullptr;
		LuaTest::TearDown();
	}

	dstr ActionsTest::calls()
	{
		return this->eval("table.concat(calls, ',')");
	}

	SequenceScript* ActionsTest::scriptOf(const darray<dstr>& actions, bool looping)
	{
		auto* script = new SequenceScript(looping);
		script->setRawScript(makeActionsScript(actions));
		return script;
	}

	void ActionsTest::queue(const darray<dstr>& actions, bool looping)
	{
		this->interpreter->addScript(scriptOf(actions, looping));
	}

	game::MapObject* ActionsTest::ownerWithId(const dstr& id)
	{
		this->owners.add(std::make_unique<game::MapObject>());
		// Index -1 is the last element, the object just added.
		this->owners[-1]->id = id;
		return this->owners[-1].get();
	}

	darray<dstr> ActionsTest::tarvosLines(const dstr& text)
	{
		darray<dstr> result;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			if (line.tag == "tarvos" && line.message.contains(text))
			{
				// The prefix "ERROR: " is seven characters long, so "ERROR: no door" becomes "no
				// door".
				result.add(line.message.startsWith("ERROR: ") ? line.message.subString(7, -1) : line.message);
			}
		}
		return result;
	}

	void ActionsTest::writeFile(const dstr& path, const dstr& content)
	{
		std::filesystem::path file(path.c_str());
		if (file.has_parent_path())
		{
			std::filesystem::create_directories(file.parent_path());
		}
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out << content;
	}
} // namespace tarvos::test
