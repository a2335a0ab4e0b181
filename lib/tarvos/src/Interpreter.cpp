/*
 * Works through queues of Lua action scripts, running as many actions as the frame's time allows
 * and stopping when one of them waits, pauses or asks for a reset. The timed and the immediate
 * entry both end in execute(), which walks the queue under a RunScope and passes each loaded
 * action table to _runActions(). Actions answer by changing the interpreter's fields while they
 * run, so waitingTime, paused, waitWhileActive and resetQueued are read again after each call.
 * Queued scripts are owned here. While executing is set the queue must not be cleared directly; a
 * reset then only records how many scripts to drop.
 */
#include "tarvos/Interpreter.h"

#include <algorithm>

#include "bindra/State.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace tarvos
{
	Interpreter* currentInterpreter = nullptr;

	namespace
	{
		strova::Registration<Interpreter> registration("tarvos::Interpreter");

		// What one protected action call found.
		struct ActionCall
		{
			// Set only for a dorvik::_Exception; it decides whether message or the error value on
			// the Lua stack is reported.
			bool threw = false;
			dstr message;
		};

		// Calls the action (argument 1; argument 2 is the ActionCall). The C++ build of Lua turns a native
		// exception inside a protected call into a failure without message: catch the base library's here.
		int callAction(lua_State* state)
		{
			auto* call = static_cast<ActionCall*>(lua_touserdata(state, 2));
			// Removes the light userdata so that the action alone is left for the call; the
			// ActionCall itself lives in _runActions() and outlasts the protected call.
			lua_settop(state, 1);
			try
			{
				lua_call(state, 0, 0);
				return 0;
			}
			catch (const dorvik::_Exception& e)
			{
				call->threw = true;
				call->message = e.getMessage();
			}
			// Raised after the catch block has ended, so the exception object is already destroyed
			// when lua_error unwinds.
			lua_pushlstring(state, call->message.data(), call->message.size());
			return lua_error(state);
		}

		dstr ownerIdOf(const game::MapObject* owner)
		{
			return owner != nullptr ? owner->id : dstr();
		}
	} // namespace

	// Facts of a single execute() call, shared with _runActions() and _boundEndlessPass().
	struct Interpreter::RunState
	{
		// In an immediate run any wait ends the run, whatever the time budget is.
		bool immediate = false;
		// True once an action has completed; one that failed and was reported counts too.
		bool result = false;
		// Cleared to end the whole run, not just the turn of the current script.
		bool keepGoing = true;
		// Actions completed since the run began or since its last wait.
		int completedSinceWait = 0;
	};

	// Sets up a run and puts everything back when it ends, also when an exception leaves it.
	class Interpreter::RunScope
	{
	public:
		// The previous interpreter is remembered so that runs can nest: if an action starts
		// another interpreter, currentInterpreter points to the outer one again afterwards.
		explicit RunScope(Interpreter& interpreter) : interpreter(interpreter), previous(currentInterpreter), top(lua_gettop(bindra::L))
		{
			interpreter.selfId = ownerIdOf(interpreter.owner);
			currentInterpreter = &interpreter;
			interpreter.waitWhileActive = false;
			interpreter.executing = true;
		}
		~RunScope()
		{
			if (bindra::L != nullptr)
			{
				lua_settop(bindra::L, this->top);
			}
			this->interpreter.selfId = "";
			this->interpreter.executing = false;
			this->interpreter.waitWhileActive = false;
			currentInterpreter = this->previous;
			// Handles a reset that the loop did not get to: one already pending when the run
			// began, one asked for while a script failed to load, or one cut off by an exception.
			if (this->interpreter.resetQueued > 0)
			{
				this->interpreter._dropQueuedScripts();
			}
		}
		RunScope(const RunScope&) = delete;
		RunScope& operator=(const RunScope&) = delete;

	private:
		Interpreter& interpreter;
		Interpreter* previous;
		int top;
	};

	Interpreter::Interpreter(game::MapObject* owner) : owner(owner) {}

	Interpreter::~Interpreter()
	{
		// Repeated entries have to go first, or a script listed twice would be deleted twice.
		this->_sanitizeQueue();
		for (SequenceScript* script : this->scripts)
		{
			delete script;
		}
	}

	darray<strova::Variable*> Interpreter::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_REFERENCE(owner));
		variables.add(STROVA_OWNED(scripts));
		variables.add(STROVA_VARIABLE(index));
		variables.add(STROVA_VARIABLE(looping));
		// Exposes a copy of the flag. A state saved in the middle of a run then cannot bring back
		// executing as true, which would make advance() and executeImmediately() refuse to run.
		this->savedExecuting = this->executing;
		variables.add((new strova::Variable("executing"))->assign(new strova::VPtr<bool>(&this->savedExecuting)));
		variables.add(STROVA_VARIABLE(resetQueued));
		variables.add(STROVA_VARIABLE(paused));
		variables.add(STROVA_VARIABLE(waitingTime));
		return variables;
	}

	// Restores what a run relies on: no null entries, each script listed once, no negative
	// counters. The first occurrence stays, so [A, null, A, B] becomes [A, B]. A repeated pointer
	// is removed without a delete, as the earlier entry still owns the script.
	void Interpreter::_sanitizeQueue()
	{
		for (int i = 0; i < this->scripts.size();)
		{
			SequenceScript* script = this->scripts.at(i);
			bool repeated = false;
			for (int k = 0; k < i && !repeated; ++k)
			{
				repeated = (this->scripts.at(k) == script);
			}
			if (script == nullptr || repeated)
			{
				this->scripts.removeAt(i);
				continue;
			}
			++i;
		}
		if (this->index < 0)
		{
			this->index = 0;
		}
		if (this->resetQueued < 0)
		{
			this->resetQueued = 0;
		}
	}

	// Deletes the script, so a caller must not use its own pointer to it afterwards.
	void Interpreter::_removeScriptAt(int position)
	{
		SequenceScript* script = this->scripts.removeAt(position);
		delete script;
	}

	// Drops only the scripts that were queued when the reset was asked for. If 3 were queued and
	// the action then added 2 more, resetQueued is 3 and the 2 new ones stay, starting at index 0.
	void Interpreter::_dropQueuedScripts()
	{
		const int count = std::min(this->resetQueued, this->scripts.size());
		for (int i = 0; i < count; ++i)
		{
			this->_removeScriptAt(0);
		}
		this->index = 0;
		this->paused = false;
		this->resetQueued = 0;
	}

	// Takes ownership: the script is deleted here once it is finished, dropped or fails to load.
	void Interpreter::addScript(SequenceScript* script)
	{
		this->scripts.add(script);
	}

	bool Interpreter::isRunning() const
	{
		return this->paused || this->waitingTime > 0.0f || this->scripts.size() > 0;
	}

	bool Interpreter::hasScripts() const
	{
		return this->scripts.size() > 0;
	}

	void Interpreter::_clearScripts()
	{
		// Deleting now would free the script whose action is being called. The count is kept and
		// _dropQueuedScripts() does the work after the action has returned.
		if (this->executing)
		{
			this->resetQueued = this->scripts.size();
			return;
		}
		for (SequenceScript* script : this->scripts)
		{
			delete script;
		}
		this->scripts.clear();
		this->index = 0;
	}

	// Outside a run this also cancels a wait and a pause, which _clearScripts() leaves in place.
	void Interpreter::reset()
	{
		if (this->executing)
		{
			this->resetQueued = this->scripts.size();
			return;
		}
		this->_clearScripts();
		this->waitingTime = 0.0f;
		this->paused = false;
		this->resetQueued = 0;
	}

	dstr Interpreter::toString() const
	{
		darray<dstr> parts;
		parts.add(dorvik::format("self-ID: '%s'", ownerIdOf(this->owner).c_str()));
		parts.add(dorvik::format("scripts: %d", this->scripts.size()));
		parts.add(dorvik::format("index: %d", this->index));
		if (this->index >= 0 && this->index < this->scripts.size() && this->scripts.at(this->index) != nullptr)
		{
			parts.add(dorvik::format("script index: %d", this->scripts.at(this->index)->index));
		}
		parts.add(dorvik::format("looping: %d", this->looping ? 1 : 0));
		parts.add(dorvik::format("paused: %d", this->paused ? 1 : 0));
		parts.add(dorvik::format("waiting time: %g", (double)this->waitingTime));
		return "<Interpreter (" + dorvik::joined(parts, ", ") + ")>";
	}

	// Pays for an open wait first and runs actions with the time that is left. With waitingTime
	// 0.3 and timeDelta 0.5 the wait reaches -0.2, so 0.2 becomes the budget; with timeDelta 0.1
	// the budget is 0 and nothing runs. Returns whether an action completed.
	bool Interpreter::advance(float timeDelta)
	{
		// An action that calls back into its own interpreter must not start a second run over the
		// same queue.
		if (this->executing)
		{
			return false;
		}
		this->timeBudget = timeDelta;
		if (this->paused)
		{
			return false;
		}
		if (timeDelta > 0.0f && this->waitingTime > 0.0f)
		{
			this->waitingTime -= timeDelta;
			if (this->waitingTime > 0.0f)
			{
				this->timeBudget = 0.0f;
			}
			else
			{
				this->timeBudget = -this->waitingTime;
				this->waitingTime = 0.0f;
			}
		}
		if (this->timeBudget > 0.0f && this->scripts.size() > 0)
		{
			return this->execute(false);
		}
		return false;
	}

	bool Interpreter::executeImmediately()
	{
		if (this->executing || this->paused || this->waitingTime > 0.0f)
		{
			return false;
		}
		this->timeBudget = 0.0f;
		if (this->scripts.size() == 0)
		{
			return false;
		}
		return this->execute(true);
	}

	bool Interpreter::execute(bool immediate)
	{
		this->_sanitizeQueue();
		if (this->index >= this->scripts.size())
		{
			return false;
		}
		if (bindra::L == nullptr)
		{
			// Before the binding layer starts or after it shut down: nothing to run the actions in.
			dlog::errorf(logTag, "Interpreter '%s' cannot run, there is no Lua state!", this->selfId.c_str());
			return false;
		}
		RunState run;
		run.immediate = immediate;
		RunScope scope(*this);
		lua_State* state = bindra::L;
		while (!this->paused && run.keepGoing && !this->waitWhileActive && this->waitingTime <= 0.0f &&
		       this->index < this->scripts.size() && this->resetQueued == 0)
		{
			SequenceScript* script = this->scripts.at(this->index);
			// A script is loaded when its turn first comes. One that cannot be loaded is deleted
			// and ends this run; its successor moves to the same index and gets its turn at the
			// next one.
			if (!script->loadActions(this->selfId))
			{
				this->_removeScriptAt(this->index);
				break;
			}
			if (script->index < script->actionCount)
			{
				const int top = lua_gettop(state);
				// _runActions() expects the action table on top of the stack.
				bindra::pushReference(script->actionsReference);
				this->_runActions(script, run);
				lua_settop(state, top);
			}
			// Has to come before script is used again, as the drop may delete it.
			if (this->resetQueued > 0)
			{
				this->_dropQueuedScripts();
				continue;
			}
			// Actions are left when a pause, a wait or a used-up budget stopped the script. The
			// loop condition then ends the run, and script->index keeps the place for the next
			// one.
			if (script->index < script->actionCount)
			{
				continue;
			}
			// A looping script keeps its turn, so the scripts behind it are not reached as long as
			// the flag is set.
			if (script->looping)
			{
				script->index = 0;
				this->_boundEndlessPass(run);
				continue;
			}
			// Without queue looping the finished script is deleted, and index then already names
			// its successor.
			if (!this->looping)
			{
				this->_removeScriptAt(this->index);
				continue;
			}
			if (this->index == this->scripts.size() - 1)
			{
				dlog::write(logTag, "Interpreter looping to beginning now. Use this indication to detect infinite loops if necessary.");
			}
			script->index = 0;
			// With 3 scripts index goes 0, 1, 2 and back to 0.
			this->index = (this->index + 1) % this->scripts.size();
			this->_boundEndlessPass(run);
		}
		return run.result;
	}

	// Ends the run once every queued script is loaded and the actions completed without a wait
	// reach the size of the queue. For scripts of 2 and 3 actions the total is 5: the count is 2
	// after the first, so the run goes on, and 5 after the second, so it stops. If no script has
	// actions, the total is 0 and the run stops at once.
	void Interpreter::_boundEndlessPass(RunState& run)
	{
		int total = 0;
		for (SequenceScript* script : this->scripts)
		{
			// Its actions are counted once its turn has loaded it, still within this pass.
			if (!script->isLoaded())
			{
				return;
			}
			total += std::max(script->actionCount, 0);
		}
		if (run.keepGoing && run.completedSinceWait >= total)
		{
			dlog::writef(logTag, "Interpreter '%s' ran its whole queue without a wait; the run ends here and goes on at the next one.",
			             this->selfId.c_str());
			run.keepGoing = false;
		}
	}

	void Interpreter::_pushEnvironment()
	{
		const game::Map* map = this->getMap();
		const dstr name = (map != nullptr ? map->getLuaName() : dstr());
		if (name.empty())
		{
			DORVIK_THROW("Cannot run actions, there is no Lua environment for them (no map is running)!");
		}
		bindra::pushSymbol(bindra::L, name);
		if (!lua_istable(bindra::L, -1))
		{
			lua_pop(bindra::L, 1);
			DORVIK_THROW(dorvik::format("Cannot run actions, their Lua environment '%s' does not exist!", name.c_str()));
		}
	}

	// Calls the functions of the table on top of the stack, from script->index on. A failed action
	// is reported and then treated like any other, so it does not block the queue.
	void Interpreter::_runActions(SequenceScript* script, RunState& run)
	{
		lua_State* state = bindra::L;
		const int table = lua_gettop(state);
		while (!this->paused && script->index < script->actionCount && this->resetQueued == 0)
		{
			// Looked up before every action, as the running map may change in between; inside the guard, so a
			// missing table ends the run like any other failure instead of leaving the run state behind.
			try
			{
				this->_pushEnvironment();
			}
			catch (const dorvik::_Exception& e)
			{
				lua_settop(state, table);
				// Reported once until an environment is found again, or the same message would
				// return with every run. The index stays, so the next run tries the same action.
				if (!this->environmentReported)
				{
					this->environmentReported = true;
					this->_reportException(script, e.getMessage());
				}
				run.keepGoing = false;
				return;
			}
			this->environmentReported = false;
			const int environment = lua_gettop(state);
			ActionCall call;
			lua_pushcfunction(state, &callAction);
			// Lua arrays start at 1, so index 0 reads entry 1. The function is bound to the
			// current map's table before the call, so that its globals are looked up there.
			lua_rawgeti(state, table, script->index + 1);
			lua_pushvalue(state, environment);
			lua_setfenv(state, -2);
			lua_pushlightuserdata(state, &call);
			if (lua_pcall(state, 2, 0, 0) != 0)
			{
				try
				{
					if (call.threw)
					{
						this->_reportException(script, call.message);
					}
					else
					{
						this->_reportActionError(script, bindra::_getErrorMessage(state, -1));
					}
				}
				catch (const dorvik::_Exception& e)
				{
					this->_reportException(script, e.getMessage());
				}
			}
			// Drops the environment and any error value, leaving the action table on top for the
			// next round.
			lua_settop(state, table);

			bool waited = false;
			// A wait is paid from the rest of the budget. With 0.5 left, a wait of 0.2 lets the
			// run go on with 0.3, while a wait of 0.8 ends it and leaves 0.3 for later advance()
			// calls.
			if (this->waitingTime > 0.0f)
			{
				if (run.immediate || this->waitingTime > this->timeBudget)
				{
					if (!run.immediate)
					{
						this->waitingTime -= this->timeBudget;
						this->timeBudget = 0.0f;
					}
					// The action itself is done and only its wait is open, so the next run begins
					// with the one after it.
					++script->index;
					run.result = true;
					run.keepGoing = false;
					return;
				}
				this->timeBudget -= this->waitingTime;
				this->waitingTime = 0.0f;
				waited = true;
			}
			// The index is not advanced: the next run calls the same action again, until it no
			// longer sets the flag.
			if (this->waitWhileActive)
			{
				run.keepGoing = false;
				return;
			}
			++script->index;
			run.result = true;
			run.completedSinceWait = (waited ? 0 : run.completedSinceWait + 1);
			// Reached when a wait used up the budget exactly, such as 0.5 out of 0.5.
			if (!run.immediate && this->timeBudget <= 0.0f)
			{
				run.keepGoing = false;
				return;
			}
		}
	}

	void Interpreter::_reportActionError(SequenceScript* script, const dstr& errorText)
	{
		dstr details = (this->selfId.empty() ? dstr() : "object: '" + this->selfId + "'\n");
		dstr message = errorText;
		// Replaces the chunk label at the front of a Lua message with the script's own. For a raw
		// script named door, [string "x"]:3: oops becomes [string 'door']:3: oops.
		const int bracket = message.indexOf("]");
		if (bracket >= 0)
		{
			const bool raw = !script->rawScript.empty();
			const dstr label = (raw ? script->name : script->filename);
			if (!label.empty())
			{
				message = dorvik::format("[%s '%s']", raw ? "string" : "file", label.c_str()) + message.subString(bracket + 1, -1);
			}
		}
		details += message;
		const dstr source = script->_getActionSource();
		if (!source.empty())
		{
			details += "\n" + source;
		}
		reportScriptError(dorvik::format("Interpreter Error (function %d):\n%s", script->index, details.c_str()));
	}

	void Interpreter::_reportException(SequenceScript* script, const dstr& message)
	{
		reportScriptError(dorvik::format("Interpreter Exception (function %d):\n%s", script->index, message.c_str()));
	}

	// The owner's map comes first; without an owner, or with one that is on no map, the running
	// map is used, which may be null.
	game::Map* Interpreter::getMap() const
	{
		if (this->owner != nullptr && this->owner->map() != nullptr)
		{
			return this->owner->map();
		}
		return currentMap();
	}
} // namespace tarvos
