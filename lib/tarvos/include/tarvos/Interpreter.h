#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"
#include "tarvos/SequenceScript.h"

namespace tarvos
{
	namespace game
	{
		class Map;
		class MapObject;
	}

	// Runs a queue of sequence scripts action by action, across frames: an action holds its place with
	// tarvos.actions.waitWhile(true) or pauses the sequence with tarvos.actions.startWaiting(seconds).
	class Interpreter : public strova::Serializable, public bindra::Class
	{
	public:
		// Not owned; null for the game state's interpreter.
		game::MapObject* owner = nullptr;
		// Owned, run from index on.
		darray<SequenceScript*> scripts;
		int index = 0;
		bool looping = false;
		bool executing = false;
		// Scripts at the head of the queue to drop when the current run ends.
		int resetQueued = 0;
		bool paused = false;
		float waitingTime = 0.0f;

		// Unsaved run state.
		float timeBudget = 0.0f;
		bool waitWhileActive = false;
		dstr selfId;
		// A missing action environment was reported and is not reported again until an action runs.
		bool environmentReported = false;
		// What "executing" is saved and read through: a game saved from inside an action would otherwise
		// load an interpreter whose guard never lets it run again.
		bool savedExecuting = false;

		explicit Interpreter(game::MapObject* owner = nullptr);
		~Interpreter() override;
		Interpreter(const Interpreter&) = delete;
		Interpreter& operator=(const Interpreter&) = delete;

		dstr getClassName() const override { return "tarvos::Interpreter"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.Interpreter"; }
		dstr getLuaMetatableName() const override { return "tarvos.Interpreter.__class_metatable"; }

		// One run: immediate runs go on until an action waits, timed runs spend timeBudget. True when an
		// action was completed.
		bool execute(bool immediate);
		// The timed step of a frame.
		bool advance(float timeDelta);
		// An immediate run, unless a run is under way, the interpreter is paused or a wait is pending.
		bool executeImmediately();
		bool isRunning() const;
		bool hasScripts() const;
		// Appends a script; the interpreter owns it.
		void addScript(SequenceScript* script);
		// Deferred like reset while a run is under way: the action calling it holds the current script's table.
		void _clearScripts();
		void reset();
		dstr toString() const;
		// Where the actions run and loadScript names its files: the owner's map, else (the game state's
		// interpreter, an object on no map) the framework's running map; null when there is none.
		virtual game::Map* getMap() const;

		// Opens the Lua class "tarvos.Interpreter" and the module "tarvos.actions" on the main state.
		static void _registerLuaMethods();

	private:
		class RunScope;

		void _dropQueuedScripts();
		// A queue read from a save game may hold null or repeated entries: each script is owned once.
		void _sanitizeQueue();
		void _removeScriptAt(int position);
		// Pushes the environment table of the actions; throws when there is none.
		void _pushEnvironment();
		// Runs the current script's actions; the table lies on top of the stack.
		struct RunState;
		void _runActions(SequenceScript* script, RunState& run);
		// Ends the run after a pass over the queue in which nothing waited, so a loop of actions that never
		// wait cannot hold the frame.
		void _boundEndlessPass(RunState& run);
		void _reportActionError(SequenceScript* script, const dstr& errorText);
		void _reportException(SequenceScript* script, const dstr& message);
	};

	// The interpreter whose run is under way, null outside any run; runs nest and put it back.
	extern Interpreter* currentInterpreter;
} // namespace tarvos
