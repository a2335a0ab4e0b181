/*
 * Runs queues of Lua actions through immediate runs (executeImmediately) and timed runs (advance)
 * and checks which actions ran and what state they left. A test usually queues snippets that call
 * log, starts a run and compares calls(), the logged words joined by commas, with the expected
 * order. Waits, holds, resets, errors, nested runs and save games each change where a run stops
 * and what stays queued. Runs share the globals bindra::L, currentInterpreter and gameState, so a
 * test that borrows the first two puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dorvik/Stream.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "support/ActionsFixture.h"

namespace tarvos::test
{
	namespace
	{
		// Adds three C functions to the Lua globals, so that an action can throw a C++ exception,
		// clear the queue it runs from, or ask which interpreter is current.
		class InterpreterTest : public ActionsTest
		{
		protected:
			void SetUp() override
			{
				// The base set-up comes first because the registrations below write into the Lua
				// state that bindra::L points to.
				ActionsTest::SetUp();
				lua_register(bindra::L, "burn", &burn);
				lua_register(bindra::L, "clearOwn", &clearOwn);
				lua_register(bindra::L, "currentIs", &currentIs);
			}

			// Makes the interpreter a global of the scripts.
			void publish(const char* name, Interpreter* interpreter)
			{
				bindra::pushObject(bindra::L, interpreter);
				// Takes the pushed object off the stack again, so publishing leaves the stack
				// height as it was.
				lua_setglobal(bindra::L, name);
			}

			// The thrown text gets a file and line prefix from the macro, which the native
			// exception test looks for in the report.
			static int burn(lua_State*) { DORVIK_THROW("the kitchen is on fire"); }
			// Uses currentInterpreter without a null check, so a script may call it only while a
			// run is active. The 0 tells Lua that there are no results.
			static int clearOwn(lua_State*)
			{
				currentInterpreter->_clearScripts();
				return 0;
			}
			// Whether the running interpreter is the one published under that name.
			static int currentIs(lua_State* state)
			{
				lua_getglobal(state, lua_tostring(state, 1));
				// The interpreter is cast to bindra::Class first so that both sides are addresses
				// of the same base class; an object with several bases can have a different
				// address for each.
				lua_pushboolean(state, bindra::getCPointer(state, -1) == static_cast<bindra::Class*>(currentInterpreter));
				return 1;
			}
		};

		// Its map cannot be found: an exception other than the base library's leaves the run.
		class ThrowingInterpreter : public Interpreter
		{
		public:
			game::Map* getMap() const override { throw std::runtime_error("no map"); }
		};

		// Parts of log lines that tarvosLines counts. If the interpreter's wording changes, the
		// checks for zero matches still pass, so the checks that expect one match are what keep
		// these texts honest.
		const char* const loopingLine = "Interpreter looping to beginning now. Use this indication to detect infinite loops if necessary.";
		const char* const endlessLine = "ran its whole queue without a wait";
	} // namespace

	// An action that starts a wait is still complete: the index moves from 0 to 1 and the run
	// returns true. While the wait is pending, an immediate run returns false and a timed run
	// takes its seconds off the wait.
	TEST_F(InterpreterTest, AnImmediateRunStopsAtAWaitWhichEndsInALaterFrame)
	{
		this->queue({"log('a') tarvos.actions.startWaiting(2)", "log('b') tarvos.actions.startWaiting(0.25)", "log('c')",
		             "tarvos.actions.startWaiting(1)", "log('d')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "a");
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 2.0f);
		EXPECT_EQ(this->interpreter->scripts[0]->index, 1);
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->advance(1.0f));
		EXPECT_EQ(this->calls(), "a");

		// Two seconds have passed inside this frame: its last 0.5 s run the next actions, a short wait included.
		EXPECT_TRUE(this->interpreter->advance(1.5f));
		EXPECT_EQ(this->calls(), "a,b,c");
		// After the first wait 0.5 s are left. The action logging b uses 0.25 s of them, c needs
		// no time, and the wait of 1 s takes the last 0.25 s, which leaves 0.75 s.
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 0.75f);
		EXPECT_FLOAT_EQ(this->interpreter->timeBudget, 0.0f);
		// Brings the wait from 0.75 s to 0.25 s. The next call ends it with 0.25 s to spare, so d
		// runs and the finished script leaves the queue.
		EXPECT_FALSE(this->interpreter->advance(0.5f));
		EXPECT_TRUE(this->interpreter->advance(0.5f));
		EXPECT_EQ(this->calls(), "a,b,c,d");
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	// A refused run must not touch the queue or leave the executing flag set, otherwise the later
	// run with a state could not deliver both actions.
	TEST_F(InterpreterTest, WithoutALuaStateARunIsRefusedAndTheQueueWaitsForOne)
	{
		this->queue({"log('a')", "log('b')"});
		lua_State* kept = bindra::L;
		bindra::L = nullptr;
		// The results go into locals so that bindra::L is back before an expectation or a fixture
		// helper can use Lua.
		const bool ran = this->interpreter->execute(true);
		const bool executing = this->interpreter->executing;
		bindra::L = kept;

		EXPECT_FALSE(ran);
		EXPECT_FALSE(executing);
		EXPECT_EQ(this->tarvosLines("cannot run"), darray<dstr>{"Interpreter '' cannot run, there is no Lua state!"});
		EXPECT_EQ(this->interpreter->scripts.size(), 1);
		EXPECT_TRUE(this->interpreter->execute(true));
		EXPECT_EQ(this->calls(), "a,b");
	}

	// The wait of 0.5 s uses up the budget of 0.5 s, so waitingTime is 0 but there is no time left
	// for b. It runs in the next frame, however short. The value 0.5 is exact in binary, so no
	// rounding blurs this limit.
	TEST_F(InterpreterTest, AWaitOfExactlyTheBudgetEndsTheTimedRunWithNothingPending)
	{
		this->queue({"log('a') tarvos.actions.startWaiting(0.5)", "log('b')"});

		EXPECT_TRUE(this->interpreter->advance(0.5f));

		EXPECT_EQ(this->calls(), "a");
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 0.0f);
		EXPECT_EQ(this->interpreter->scripts[0]->index, 1);
		EXPECT_TRUE(this->interpreter->advance(0.1f));
		EXPECT_EQ(this->calls(), "a,b");
	}

	// A held action is run again from its start in the next run, so anything ahead of waitWhile
	// happens again: two held runs and the one that passes log w three times.
	TEST_F(InterpreterTest, WaitWhileHoldsTheActionUntilItPassesFalse)
	{
		ASSERT_EQ(this->run("hold = true"), "");
		this->queue({"log('w') tarvos.actions.waitWhile(hold)", "log('after')", "log('last')"});

		// The action did run, but a held action is not a completed one, so the result is false and
		// the index stays at 0.
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->advance(0.1f));
		EXPECT_EQ(this->calls(), "w,w");
		EXPECT_EQ(this->interpreter->scripts[0]->index, 0);
		// The flag belongs to a single run; the hold itself lives on in the unchanged index.
		EXPECT_FALSE(this->interpreter->waitWhileActive);

		ASSERT_EQ(this->run("hold = false"), "");
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "w,w,w,after,last");
	}

	// In an immediate run the wait ends the run, and the hold no longer counts. In a timed run
	// that can pay for the wait, the hold is what remains, and it ends the run before y.
	TEST_F(InterpreterTest, AWaitAndAHoldInOneActionDependOnTheRunKind)
	{
		const darray<dstr> actions = {"log('x') tarvos.actions.startWaiting(0.25) tarvos.actions.waitWhile(true)", "log('y')"};
		// Immediate: the wait wins and the action is complete.
		this->queue(actions);
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->interpreter->scripts[0]->index, 1);
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 0.25f);

		// Timed, with a budget that outlasts the wait: the hold keeps the action.
		Interpreter timed;
		timed.addScript(scriptOf(actions));
		// The budget of 1 s covers the wait of 0.25 s, yet the other 0.75 s do not repeat the held
		// action: two timed runs add two x to the one from the immediate run.
		EXPECT_FALSE(timed.advance(1.0f));
		EXPECT_FALSE(timed.advance(1.0f));
		EXPECT_EQ(timed.scripts[0]->index, 0);
		EXPECT_FLOAT_EQ(timed.waitingTime, 0.0f);
		EXPECT_EQ(this->calls(), "x,x,x");
	}

	// The scripts in the queue at the time of the reset go, but not before the action has
	// finished, so log('a') still runs. What is registered after the reset belongs to the new
	// queue and survives.
	TEST_F(InterpreterTest, ResetInsideAnActionDropsTheQueueAtTheEndOfTheActionAndKeepsTheWait)
	{
		this->publish("interp", this->interpreter.get());
		this->queue({"tarvos.actions.startWaiting(3) interp:reset() interp:registerScript({\"log('later')\"}) log('a')", "log('never')"});
		this->queue({"log('never either')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a");
		// Two scripts were queued before the reset and both are gone; the one left was registered
		// after it.
		ASSERT_EQ(this->interpreter->scripts.size(), 1);
		EXPECT_EQ(this->interpreter->index, 0);
		EXPECT_EQ(this->interpreter->resetQueued, 0);
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 3.0f);
		// The kept wait takes 3 s of the 3.5 s, and the new script runs in the remaining 0.5 s.
		EXPECT_TRUE(this->interpreter->advance(3.5f));
		EXPECT_EQ(this->calls(), "a,later");
	}

	// With no action in progress there is nothing to protect, so the reset takes effect at once.
	// The fields are set by hand to give it a wait and a pause to clear.
	TEST_F(InterpreterTest, ResetOutsideARunClearsEverything)
	{
		this->queue({"log('a')"});
		this->interpreter->waitingTime = 2.0f;
		this->interpreter->paused = true;
		this->interpreter->index = 0;

		this->interpreter->reset();

		// A pending wait or a pause also counts as running, so false needs more than an empty
		// queue.
		EXPECT_FALSE(this->interpreter->isRunning());
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 0.0f);
		EXPECT_FALSE(this->interpreter->paused);
	}

	// Removing the scripts at once would take away the one whose action is still running. The
	// clearing therefore waits for the end of the action: log('a') after clearOwn still runs, b
	// and c do not.
	TEST_F(InterpreterTest, ClearingTheQueueFromItsOwnActionIsDeferred)
	{
		this->queue({"tarvos.actions.startWaiting(2) clearOwn() log('a')", "log('b')"});
		this->queue({"log('c')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a");
		EXPECT_FALSE(this->interpreter->hasScripts());
		EXPECT_EQ(this->interpreter->index, 0);
		// Only the queue goes, unlike reset.
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 2.0f);
	}

	// A looping interpreter keeps finished scripts and rewinds them. The message belongs to the
	// step from the last script back to the first, not to the step from one script to the next.
	TEST_F(InterpreterTest, ALoopingInterpreterWrapsAroundAndSaysSo)
	{
		this->interpreter->looping = true;
		this->queue({"log('a')", "tarvos.actions.startWaiting(1)"});
		this->queue({"log('b')", "tarvos.actions.startWaiting(1)"});

		// The first script ends with its wait, so the next one is current at once.
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->interpreter->index, 1);
		EXPECT_EQ(this->tarvosLines(loopingLine).size(), 0);
		// The first wait takes 1 s; in the other 0.5 s b runs and the second wait starts, with 0.5
		// s left over. That wait was the last action, so the queue wraps to script 0 here.
		EXPECT_TRUE(this->interpreter->advance(1.5f));
		EXPECT_EQ(this->tarvosLines(loopingLine).size(), 1);
		EXPECT_EQ(this->interpreter->index, 0);
		EXPECT_EQ(this->interpreter->scripts[1]->index, 0);
		// Ends the remaining 0.5 s and runs a again. The index then moves from 0 to 1, which is no
		// wrap, so the message count stays at 1.
		EXPECT_TRUE(this->interpreter->advance(1.0f));

		EXPECT_EQ(this->calls(), "a,b,a");
		EXPECT_EQ(this->tarvosLines(loopingLine).size(), 1);
		EXPECT_EQ(this->interpreter->scripts.size(), 2);
	}

	// The script rewinds as soon as its last action has started the wait, so the index is 0 while
	// the wait is still pending.
	TEST_F(InterpreterTest, ALoopingScriptThatWaitsLastStartsAgainAfterTheWait)
	{
		this->queue({"log('s')", "tarvos.actions.startWaiting(1)"}, true);

		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->interpreter->scripts[0]->index, 0);
		EXPECT_TRUE(this->interpreter->advance(1.5f));
		EXPECT_TRUE(this->interpreter->advance(1.0f));

		EXPECT_EQ(this->calls(), "s,s,s");
		EXPECT_EQ(this->tarvosLines(endlessLine).size(), 0);
		// Waits inside the budget do not count as passes without waiting: 9.8 s hold ten more passes.
		EXPECT_TRUE(this->interpreter->advance(10.3f));
		EXPECT_EQ(this->calls(), "s,s,s,s,s,s,s,s,s,s,s,s,s");
		// The pending wait takes 0.5 s of the 10.3 s. The passes start with 9.8, 8.8 and so on
		// down to 0.8 s left, so the tenth wait still needs 0.2 s. The tolerance allows for
		// rounding in the repeated float subtractions.
		EXPECT_NEAR(this->interpreter->waitingTime, 0.2f, 1e-4f);
		EXPECT_EQ(this->tarvosLines(endlessLine).size(), 0);
	}

	// Without a wait nothing would ever stop a loop inside a run. The run therefore ends after one
	// pass and logs the warning, and the next run makes another pass.
	TEST_F(InterpreterTest, RunsOfActionsThatNeverWaitEndAfterOnePass)
	{
		this->queue({"log('a')", "log('b')"}, true);

		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "a,b");
		EXPECT_EQ(this->tarvosLines(endlessLine).size(), 1);
		EXPECT_TRUE(this->interpreter->advance(0.1f));
		EXPECT_EQ(this->calls(), "a,b,a,b");
		EXPECT_FALSE(this->interpreter->executing);

		Interpreter looping;
		looping.looping = true;
		looping.addScript(scriptOf({"log('x')"}));
		looping.addScript(scriptOf({"log('y')", "log('z')"}));
		// The empty script at the end must not stop the wrap: the run passes over it and the index
		// ends at 0.
		looping.addScript(scriptOf({}));
		EXPECT_TRUE(looping.executeImmediately());
		EXPECT_EQ(this->calls(), "a,b,a,b,x,y,z");
		EXPECT_EQ(looping.index, 0);

		Interpreter empty;
		empty.addScript(scriptOf({}, true));
		// No action was there to run, so the result is false. The script stays because it loops,
		// unlike the empty script of the next test.
		EXPECT_FALSE(empty.executeImmediately());
		EXPECT_EQ(empty.scripts.size(), 1);
	}

	// An empty script does not use up the run: it is removed and the same run goes on with the
	// next script.
	TEST_F(InterpreterTest, AScriptWithoutActionsLeavesAtItsFirstRun)
	{
		this->queue({});
		this->queue({"log('next')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "next");
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	// A file is read when its script reaches the front, not when it is added. A failed load ends
	// the run with false and removes the script, so the queue behind it is not blocked and
	// continues at the next run.
	TEST_F(InterpreterTest, AMissingScriptFileIsReportedAtItsTurnAndLeaves)
	{
		this->interpreter->addScript(new SequenceScript("scripts/missing.lua", false));
		this->queue({"log('next')"});

		EXPECT_FALSE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->tarvosLines("Loading script: '' -> 'scripts/missing.lua'").size(), 1);
		// The name appears in the loading message and in one failure report.
		EXPECT_EQ(this->tarvosLines("missing.lua").size(), 2);
		EXPECT_EQ(this->interpreter->scripts.size(), 1);
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "next");
	}

	// The one action is complete once it has started the wait, so its script leaves while the wait
	// remains. Code that asks only hasScripts would take this state for idle; isRunning also looks
	// at the wait and the pause.
	TEST_F(InterpreterTest, IsRunningWhileAWaitIsPendingWithAnEmptyQueue)
	{
		this->queue({"tarvos.actions.startWaiting(1)"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_FALSE(this->interpreter->hasScripts());
		EXPECT_TRUE(this->interpreter->isRunning());
		this->interpreter->advance(1.0f);
		EXPECT_FALSE(this->interpreter->isRunning());
		this->interpreter->paused = true;
		EXPECT_TRUE(this->interpreter->isRunning());
	}

	// A pause refuses both kinds of run and leaves the queue as it is, so the action is still
	// there when the pause ends.
	TEST_F(InterpreterTest, APausedInterpreterRunsNothing)
	{
		this->queue({"log('a')"});
		this->interpreter->paused = true;

		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->advance(1.0f));

		EXPECT_EQ(this->calls(), "");
		this->interpreter->paused = false;
		EXPECT_TRUE(this->interpreter->advance(1.0f));
		EXPECT_EQ(this->calls(), "a");
	}

	// A failed action counts as done: the error is logged and the run continues, so one bad action
	// cannot hold up the queue. Whatever the action did before the error stays done, here
	// log('2').
	TEST_F(InterpreterTest, ALuaErrorIsReportedWithItsSourceAndTheNextActionRuns)
	{
		// Replaces the fixture's interpreter before anything is queued, so that the report has an
		// owner to name.
		this->interpreter = std::make_unique<Interpreter>(this->ownerWithId("cook_1"));
		this->queue({"log('1')", "log('2') error('burnt')", "log('3')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "1,2,3");
		const darray<dstr> reports = this->tarvosLines("Interpreter Error");
		ASSERT_EQ(reports.size(), 1);
		EXPECT_EQ(std::string(reports[0]), "Interpreter Error (function 1):\nobject: 'cook_1'\n[string 'cook_1']:8: burnt\n"
		                                   "string '\n\tfunction()\n\t\tlog('2') error('burnt')\n\tend,'");
	}

	// A table as the error value has no text, so a fixed message stands in for it. Level 0 makes
	// Lua leave out the position, and the report adds none. With no owner the object line is
	// missing too.
	TEST_F(InterpreterTest, AnErrorWithoutOwnerOrPositionIsReportedAsItIs)
	{
		this->queue({"error({})", "error('plain', 0)"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		const darray<dstr> reports = this->tarvosLines("Interpreter Error");
		ASSERT_EQ(reports.size(), 2);
		EXPECT_EQ(std::string(reports[0]),
		          "Interpreter Error (function 0):\nLua Internal Error\nstring '\n\tfunction()\n\t\terror({})\n\tend,'");
		EXPECT_EQ(std::string(reports[1]),
		          "Interpreter Error (function 1):\nplain\nstring '\n\tfunction()\n\t\terror('plain', 0)\n\tend,'");
	}

	// The position refers to the file's own lines, and the report has no source excerpt, as that
	// is cut from raw script text.
	TEST_F(InterpreterTest, AFileScriptErrorIsLabelledWithTheFile)
	{
		this->writeFile("scripts/cook.lua", "return {\n  function() error('cold') end,\n}\n");
		this->interpreter->addScript(new SequenceScript("scripts/cook.lua", false));

		EXPECT_TRUE(this->interpreter->executeImmediately());

		const darray<dstr> reports = this->tarvosLines("Interpreter Error");
		ASSERT_EQ(reports.size(), 1);
		EXPECT_EQ(std::string(reports[0]), "Interpreter Error (function 0):\n[file 'scripts/cook.lua']:2: cold");
	}

	// An exception from a C++ function called by an action is contained like a Lua error, but it
	// is logged under another heading, and c still runs.
	TEST_F(InterpreterTest, ANativeExceptionInAnActionIsReportedAsAnException)
	{
		this->queue({"log('a')", "burn()", "log('c')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a,c");
		const darray<dstr> reports = this->tarvosLines("Interpreter Exception");
		ASSERT_EQ(reports.size(), 1);
		// The start and the end of the report are checked separately so that the line number of
		// burn can change without breaking the test.
		EXPECT_TRUE(reports[0].startsWith("Interpreter Exception (function 1):\n[InterpreterTest.cpp:")) << reports[0];
		EXPECT_TRUE(reports[0].endsWith("] the kitchen is on fire")) << reports[0];
	}

	// The third argument of registerScript asks for an immediate run, here of inner in the middle
	// of an action of outer. The nested run must make inner current and then put outer back, since
	// startWaiting applies to the current interpreter: 5 s go to inner and 7 s to outer.
	TEST_F(InterpreterTest, NestedRunsPutTheCurrentInterpreterBack)
	{
		Interpreter inner;
		this->publish("outer", this->interpreter.get());
		this->publish("inner", &inner);
		this->queue(
		    {"log(currentIs('outer')) inner:registerScript({'log(currentIs(\"inner\")) tarvos.actions.startWaiting(5)'}, false, true) "
		     "log(currentIs('outer')) tarvos.actions.startWaiting(7)"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "true,true,true");
		EXPECT_FLOAT_EQ(inner.waitingTime, 5.0f);
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 7.0f);
		EXPECT_EQ(currentInterpreter, nullptr);
		EXPECT_FALSE(inner.executing);
	}

	// The request for an immediate run is ignored while the same interpreter is running, but the
	// script is still queued. So b comes after the rest of the action, in the run already under
	// way.
	TEST_F(InterpreterTest, ARunOfItsOwnFromInsideAnActionDoesNothing)
	{
		this->publish("interp", this->interpreter.get());
		this->queue({"log('a') interp:registerScript({\"log('b')\"}, false, true) log('c')"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a,c,b");
	}

	// The environment is a global table with the name of the running map. Without it no action
	// runs and the queue stays whole, so both actions can run later. The report is made once and
	// not again in every frame.
	TEST_F(InterpreterTest, AMissingEnvironmentEndsTheRunAndIsReportedOnce)
	{
		this->running->map->name = "kitchen_map";
		this->queue({"log('a')", "log('b')"});
		const int top = lua_gettop(bindra::L);

		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->advance(1.0f));

		// The failed runs must give back what they took: stack height, executing flag and current
		// interpreter.
		EXPECT_EQ(lua_gettop(bindra::L), top);
		EXPECT_FALSE(this->interpreter->executing);
		EXPECT_EQ(currentInterpreter, nullptr);
		EXPECT_EQ(this->calls(), "");
		const darray<dstr> reports = this->tarvosLines("Interpreter Exception");
		ASSERT_EQ(reports.size(), 1);
		EXPECT_TRUE(reports[0].startsWith("Interpreter Exception (function 0):\n[Interpreter.cpp:")) << reports[0];
		EXPECT_TRUE(reports[0].endsWith("] Cannot run actions, their Lua environment 'kitchen_map' does not exist!")) << reports[0];

		bindra::createEnvironment("kitchen_map");
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "a,b");

		// After a run that succeeded, a missing table is worth a new report.
		ASSERT_EQ(this->run("kitchen_map = nil"), "");
		this->queue({"log('c')"});
		EXPECT_FALSE(this->interpreter->executeImmediately());
		// The second failure in a row adds no report, so the total is one from before the success
		// and one from after it.
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->tarvosLines("Interpreter Exception").size(), 2);
	}

	// With no running map there is no name for the environment, so the run ends before the first
	// action and the index stays at 0.
	TEST_F(InterpreterTest, WithoutARunningMapActionsDoNotRun)
	{
		gameState = nullptr;
		this->queue({"log('a')"});

		EXPECT_FALSE(this->interpreter->executeImmediately());

		const darray<dstr> reports = this->tarvosLines("Interpreter Exception");
		ASSERT_EQ(reports.size(), 1);
		EXPECT_TRUE(reports[0].endsWith("no map is running)!")) << reports[0];
		EXPECT_EQ(this->interpreter->scripts[0]->index, 0);
	}

	// An assignment to a plain name inside an action lands in the map's table and does not leak
	// into the globals. The rawget bypasses metatables, so it sees just what _G itself holds.
	TEST_F(InterpreterTest, ActionsRunInTheEnvironmentTable)
	{
		this->queue({"dish = 'soup'"});

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->eval("test_map.dish"), "soup");
		EXPECT_EQ(this->eval("rawget(_G, 'dish')"), "nil");
	}

	// The compiled functions are not saved. The raw text or the file name is, together with the
	// index and the wait, and the script is loaded again at its next run.
	TEST_F(InterpreterTest, AStoppedQueueIsSavedAndResumesAtTheSameAction)
	{
		this->writeFile("scripts/second.lua", "return { function() log('file') end }");
		this->interpreter->addScript(scriptOf({"log('a')", "tarvos.actions.startWaiting(1)", "log('b')"}));
		this->interpreter->addScript(new SequenceScript("scripts/second.lua", false));
		ASSERT_TRUE(this->interpreter->executeImmediately());
		ASSERT_EQ(this->calls(), "a");

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, this->interpreter.get()));
		// This is the reset of the smart pointer, not of the interpreter: it destroys the saved
		// object before the copy is read.
		this->interpreter.reset();
		stream.rewind();
		strova::Serializable* object = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, object));
		// The reader hands over a raw pointer that the fixture now owns. An object of another
		// class would turn into null here, which the assertion below catches.
		this->interpreter.reset(dynamic_cast<Interpreter*>(object));
		ASSERT_NE(this->interpreter, nullptr);

		ASSERT_EQ(this->interpreter->scripts.size(), 2);
		// Actions 0 and 1 are complete, as the second one only had to start the wait, so the queue
		// resumes at log('b').
		EXPECT_EQ(this->interpreter->scripts[0]->index, 2);
		EXPECT_FALSE(this->interpreter->scripts[0]->isLoaded());
		EXPECT_EQ(std::string(this->interpreter->scripts[0]->rawScript),
		          std::string(makeActionsScript({"log('a')", "tarvos.actions.startWaiting(1)", "log('b')"})));
		EXPECT_EQ(std::string(this->interpreter->scripts[1]->filename), "scripts/second.lua");
		EXPECT_FLOAT_EQ(this->interpreter->waitingTime, 1.0f);
		// The wait takes 1 s, and the other 0.5 s are enough for b and for the script from the
		// file.
		EXPECT_TRUE(this->interpreter->advance(1.5f));
		EXPECT_EQ(this->calls(), "a,b,file");
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	// The flag is set by hand to imitate a save made from inside an action. If it came back set,
	// the loaded interpreter would take every run for a nested one and refuse it.
	TEST_F(InterpreterTest, AGameSavedDuringARunLoadsAnInterpreterThatRuns)
	{
		this->queue({"log('a')"});
		this->interpreter->executing = true;
		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, this->interpreter.get()));
		this->interpreter->executing = false;
		stream.rewind();
		strova::Serializable* object = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, object));
		this->interpreter.reset(dynamic_cast<Interpreter*>(object));
		ASSERT_NE(this->interpreter, nullptr);

		EXPECT_FALSE(this->interpreter->executing);
		EXPECT_TRUE(this->interpreter->executeImmediately());
		EXPECT_EQ(this->calls(), "a");
	}

	// The exception comes from getMap, which a run asks for before its first action. It passes
	// through to the caller, so the run must restore its state on the way out as well as on a
	// normal return.
	TEST_F(InterpreterTest, AnExceptionLeavingARunPutsTheRunStateBack)
	{
		this->interpreter = std::make_unique<ThrowingInterpreter>();
		Interpreter outer;
		// Stands for an interpreter that is already running, so that putting back the previous one
		// can be told apart from setting null.
		currentInterpreter = &outer;
		this->queue({"log('a')"});
		this->interpreter->resetQueued = 1;
		const int top = lua_gettop(bindra::L);

		// The queued reset keeps the run from reaching an action: nothing throws.
		EXPECT_FALSE(this->interpreter->executeImmediately());
		EXPECT_FALSE(this->interpreter->hasScripts());
		this->queue({"log('a')"});
		EXPECT_THROW(this->interpreter->executeImmediately(), std::runtime_error);

		EXPECT_EQ(lua_gettop(bindra::L), top);
		EXPECT_EQ(currentInterpreter, &outer);
		EXPECT_FALSE(this->interpreter->executing);
		EXPECT_FALSE(this->interpreter->waitWhileActive);
		EXPECT_EQ(std::string(this->interpreter->selfId), "");
		// outer is a local object, so the global must let go of it before the test returns.
		currentInterpreter = nullptr;
	}

	// The run must drop the null entry, keep one copy of the repeated pointer and bring the index
	// -3 into range. A second copy would run the action twice and name the same object twice when
	// scripts are removed.
	TEST_F(InterpreterTest, AQueueWithNullOrRepeatedScriptsFromASaveIsCleanedUp)
	{
		SequenceScript* twice = scriptOf({"log('a')"});
		this->interpreter->scripts.add(nullptr);
		this->interpreter->scripts.add(twice);
		this->interpreter->scripts.add(twice);
		this->interpreter->index = -3;

		EXPECT_TRUE(this->interpreter->executeImmediately());

		EXPECT_EQ(this->calls(), "a");
		EXPECT_FALSE(this->interpreter->hasScripts());
	}

	// Loading creates objects from the class names in the stream, so the name passed to the
	// factory must be the one getClassName gives back.
	TEST_F(InterpreterTest, TheThreeClassesAreKnownToTheSerialiser)
	{
		for (const char* name : {"tarvos::Interpreter", "tarvos::SequenceScript", "tarvos::Script"})
		{
			std::unique_ptr<strova::Serializable> object(strova::Factory::create(name));
			EXPECT_EQ(std::string(object->getClassName()), name);
		}
	}

	// The self-ID is read from the owner at each call: changing the id changes the text without
	// telling the interpreter.
	TEST_F(InterpreterTest, TheOwnerIsSavedFirstAndNamesTheRunsSelf)
	{
		Interpreter plain;
		strova::Serializable& saved = plain;
		darray<strova::Variable*> members = saved.getVariables();
		ASSERT_GT(members.size(), 0);
		EXPECT_EQ(std::string(members[0]->name), "owner");
		// getVariables hands out objects that the caller has to delete.
		for (strova::Variable* member : members)
		{
			delete member;
		}

		this->interpreter = std::make_unique<Interpreter>(this->ownerWithId("cook_7"));
		EXPECT_NE(std::string(this->interpreter->toString()).find("self-ID: 'cook_7'"), std::string::npos);
		this->interpreter->owner->id = "cook_8";
		EXPECT_NE(std::string(this->interpreter->toString()).find("self-ID: 'cook_8'"), std::string::npos);

		// Saved with its owner, which owns it, it comes back naming the same self.
		game::MapObject* owner = this->interpreter->owner;
		// The owner gets the fixture's interpreter just for the save. Its previous one goes back
		// right after, so that two owners do not hold the same object.
		Interpreter* previous = owner->interpreter;
		owner->interpreter = this->interpreter.get();
		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, owner));
		owner->interpreter = previous;
		stream.rewind();
		strova::Serializable* object = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, object));
		std::unique_ptr<game::MapObject> loadedOwner(dynamic_cast<game::MapObject*>(object));
		ASSERT_NE(loadedOwner, nullptr);
		EXPECT_EQ(loadedOwner->id, "cook_8");
		ASSERT_NE(loadedOwner->interpreter, nullptr);
		// The link back must point to the loaded owner, not to the one that was saved and is still
		// alive.
		EXPECT_EQ(loadedOwner->interpreter->owner, loadedOwner.get());
		EXPECT_NE(std::string(loadedOwner->interpreter->toString()).find("self-ID: 'cook_8'"), std::string::npos);

		// Saved alone, its owner has nothing that owns it in the file: the reader drops it.
		dorvik::Stream alone;
		ASSERT_TRUE(strova::serialize(alone, this->interpreter.get()));
		alone.rewind();
		object = nullptr;
		ASSERT_TRUE(strova::deserialize(alone, object));
		std::unique_ptr<Interpreter> loaded(dynamic_cast<Interpreter*>(object));
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->owner, nullptr);
	}
} // namespace tarvos::test
