/*
 * Runs Lua code against an interpreter published as the global "interp" and checks the outcome on
 * the C++ object. An interpreter holds a queue of scripts, each a list of actions, and a waiting
 * time that holds back the next action. The actions call log, and calls() returns what they logged
 * in order, which shows what ran and when. Registering or loading a script only queues it unless
 * the run-now argument is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ActionsFixture.h"
#include "support/LuaCases.h"

namespace tarvos::test
{
	namespace
	{
		class LuaInterpreterTest : public ActionsTest
		{
		protected:
			void SetUp() override
			{
				// Has to come first, because the next lines use the inherited interpreter and Lua
				// state.
				ActionsTest::SetUp();
				bindra::pushObject(bindra::L, this->interpreter.get());
				lua_setglobal(bindra::L, "interp");
			}

			void expectCases(std::initializer_list<support::LuaCase> cases) { support::expectLuaCases(bindra::L, cases); }
		};
	} // namespace

	TEST_F(LuaInterpreterTest, Properties)
	{
		// The cases share one interpreter and depend on their order. Writing '2.5' to waiting_time
		// leaves a wait pending, and that is why running turns true although no script is queued.
		// A value of the wrong kind gives the same message as an unknown property, and a string is
		// accepted for the waiting time if it reads as a number.
		expectCases({
		    {"interp.looping", "false"},
		    {"do interp.looping = true return interp.looping end", "true"},
		    {"do interp.looping = false return interp.looping end", "false"},
		    {"do interp.looping = 1 end", "error: Cannot find property: tarvos.Interpreter.looping"},
		    {"do interp.looping = nil end", "error: Cannot find property: tarvos.Interpreter.looping"},
		    {"interp.running", "false"},
		    {"do interp.running = true end", "error: Cannot find property: tarvos.Interpreter.running"},
		    {"interp.waiting_time", "0"},
		    {"do interp.waiting_time = '2.5' return interp.waiting_time end", "2.5"},
		    {"interp.running", "true"},
		    {"do interp.waiting_time = true end", "error: Cannot find property: tarvos.Interpreter.waiting_time"},
		    {"do interp.waiting_time = 'soon' end", "error: Cannot find property: tarvos.Interpreter.waiting_time"},
		    {"interp.chef", "error: Cannot find property: tarvos.Interpreter.chef"},
		    {"do interp.chef = 1 end", "error: Cannot find property: tarvos.Interpreter.chef"},
		    {"type(interp.registerScript)", "function"},
		    {"interp:hasScripts()", "false"},
		    {"interp.hasScripts(nil)", "error: Method self-object is NULL!"},
		});
		// With the wait back at 0 and the queue empty, the pause alone must count as running.
		this->interpreter->paused = true;
		this->interpreter->waitingTime = 0.0f;
		expectCases({{"interp.running", "true"}});
	}

	TEST_F(LuaInterpreterTest, ToStringShowsTheQueue)
	{
		expectCases({{"tostring(interp)", "<Interpreter (self-ID: '', scripts: 0, index: 0, looping: 0, paused: 0, waiting time: 0)>"}});

		// Assigning destroys the former interpreter, so the global has to be pushed again to refer
		// to the new one.
		this->interpreter = std::make_unique<Interpreter>(this->ownerWithId("cook"));
		bindra::pushObject(bindra::L, this->interpreter.get());
		lua_setglobal(bindra::L, "interp");
		this->queue({"log('a')", "log('b')"});
		// The text includes "script index" only when a script is queued, as the empty interpreter
		// above shows.
		this->interpreter->scripts[0]->index = 1;
		this->interpreter->looping = true;
		this->interpreter->waitingTime = 2.5f;
		expectCases({{"tostring(interp)",
		              "<Interpreter (self-ID: 'cook', scripts: 1, index: 0, script index: 1, looping: 1, paused: 0, waiting time: 2.5)>"}});
	}

	TEST_F(LuaInterpreterTest, RegisterScriptWithRunNowRunsAnIdleQueueAtOnce)
	{
		// The second string holds two statements split by a line break, so this is two actions
		// making three calls. The script does not loop and is gone after its last action.
		ASSERT_EQ(this->run("interp:registerScript({\"log('a')\", \"log('b')\\nlog('c')\"}, false, true)"), "");

		EXPECT_EQ(this->calls(), "a,b,c");
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	TEST_F(LuaInterpreterTest, RegisterScriptQueuesAtTheEnd)
	{
		this->queue({"log('first')"});
		ASSERT_EQ(this->run("interp:registerScript({\"log('second')\"}, true)"), "");
		// An empty table is queued like any other script and counts as the third entry.
		ASSERT_EQ(this->run("interp:registerScript({})"), "");

		EXPECT_EQ(this->calls(), "");
		ASSERT_EQ(this->interpreter->scripts.size(), 3);
		EXPECT_TRUE(this->interpreter->scripts[1]->looping);
		EXPECT_FALSE(this->interpreter->scripts[2]->looping);
		EXPECT_EQ(std::string(this->interpreter->scripts[1]->rawScript), std::string(makeActionsScript({"log('second')"})));
		// Even without actions the stored text is a complete chunk that returns a table.
		EXPECT_EQ(std::string(this->interpreter->scripts[2]->rawScript), "return\n{\n}\n");
		expectCases({
		    {"interp:registerScript('log(1)')", "error: expected table"},
		    {"interp:registerScript()", "error: Cannot call registerScript(table, [bool, [bool]])! 0 arguments received"},
		    {"interp:registerScript({}, 1)", "error: expected bool"},
		});
	}

	TEST_F(LuaInterpreterTest, RunNowWaitsForAPendingWait)
	{
		this->interpreter->waitingTime = 1.0f;
		// Run-now does not override a wait: nothing runs until advance has used up the 1.0 second,
		// which 1.5 does.
		ASSERT_EQ(this->run("interp:registerScript({\"log('a')\"}, false, true)"), "");
		EXPECT_EQ(this->calls(), "");
		this->interpreter->advance(1.5f);
		EXPECT_EQ(this->calls(), "a");
	}

	TEST_F(LuaInterpreterTest, LoadScriptFailsOnlyAtTheScriptsTurn)
	{
		ASSERT_EQ(this->run("interp:loadScript('scripts/none.lua')"), "");
		// The missing file must not be noticed yet, since loading is put off until the script's
		// turn. The same filters are applied again after the run.
		EXPECT_EQ(this->tarvosLines("none.lua").size(), 0);
		EXPECT_EQ(this->tarvosLines("ERROR").size(), 0);
		EXPECT_TRUE(this->interpreter->hasScripts());

		EXPECT_FALSE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->tarvosLines("ERROR").size(), 1);
		EXPECT_EQ(this->tarvosLines("none.lua").size(), 2);
		// The failed script is dropped from the queue, so it cannot block those behind it.
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	TEST_F(LuaInterpreterTest, LoadScriptNamesFilesInTheMapsFolder)
	{
		this->running->map->filepath = "data/maps/kitchen";
		this->writeFile("data/maps/kitchen/scripts/open.lua", "return { function() log('open') end, function() log('shut') end }");

		// The path is taken relative to the map's folder and its ".." is resolved, as the stored
		// filename shows. The second argument sets looping and the third runs at once.
		ASSERT_EQ(this->run("interp:loadScript('scripts/../scripts/open.lua', true, true)"), "");

		EXPECT_EQ(this->calls(), "open,shut");
		// A looping script stays queued after its pass, and the run stops after one pass instead
		// of repeating without end.
		ASSERT_EQ(this->interpreter->scripts.size(), 1);
		EXPECT_TRUE(this->interpreter->scripts[0]->looping);
		EXPECT_EQ(std::string(this->interpreter->scripts[0]->filename), "data/maps/kitchen/scripts/open.lua");
		expectCases({{"interp:loadScript({})", "error: expected string"}});
	}

	TEST_F(LuaInterpreterTest, ResetEmptiesTheQueue)
	{
		this->queue({"log('a')"});
		// A pending wait alone makes isRunning true, so the final check shows that reset clears
		// the wait as well as the queue.
		this->interpreter->waitingTime = 3.0f;

		ASSERT_EQ(this->run("interp:reset()"), "");

		EXPECT_FALSE(this->interpreter->isRunning());
	}

	TEST_F(LuaInterpreterTest, AWrittenWaitingTimeDelaysTheNextAction)
	{
		this->queue({"log('a')"});
		ASSERT_EQ(this->run("interp.waiting_time = 2"), "");

		// The wait of 2 seconds blocks an immediate run, 1.0 leaves one second, and 1.5 more
		// passes the end, so the action runs within that call.
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->advance(1.0f));
		EXPECT_EQ(this->calls(), "");
		EXPECT_TRUE(this->interpreter->advance(1.5f));
		EXPECT_EQ(this->calls(), "a");
	}
} // namespace tarvos::test
