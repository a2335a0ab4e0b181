#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "tarvos/game/MapOwner.h"
#include "vantor/GameState.h"

namespace tarvos
{
	class Interpreter;
	class TempState;
	class Variable;
	namespace game
	{
		class Map;
	}

	// The saved state of the level being played: the running map (a clone of a definition), the map to
	// switch to, an optional game-level interpreter and the global typed variables. It owns the running
	// map and answers the map's questions about the game around it.
	class GameState : public vantor::GameState, public game::MapOwner
	{
	public:
		// Not empty: a map switch is pending.
		dstr mapName;
		// Owned; may be null.
		game::Map* map = nullptr;
		// Owned; may be null. Installed by subclasses; deleted once idle.
		Interpreter* interpreter = nullptr;
		// Owned, in order of creation.
		darray<Variable*> variables;
		// Not owned, not saved: the temporary state that answers the running map's offset, hover, selection
		// and release questions in place of the framework's own (tarvos::tempState, while the framework
		// runs). With neither the map is shown at (0, 0), nothing on it counts as hovered or selected, and
		// only the release listeners (the views) are told when its objects go.
		TempState* mapTempState = nullptr;

		GameState();
		~GameState() override;

		dstr getClassName() const override { return "tarvos::GameState"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.GameState"; }
		dstr getLuaMetatableName() const override { return "tarvos.GameState.__class_metatable"; }

		// The game-level interpreter's step, then the map's frame with it; the clock stands still in a
		// frame in which a game-level interpreter exists.
		void update() override;
		// Refused while an interpreter of the running map or the game-level one is executing.
		void _swapData(ludra::GameState& other) override;
		// Keeps mapName. Refused while an interpreter of the running map is executing.
		void _clear() override;
		virtual bool _loadNextMap();
		virtual bool _releaseInterpreter();
		// The running map from mapName.
		virtual bool load();
		// Rebuilds the variable index and the map's derived data; after _loadMap and after a saved game was read.
		virtual bool reload();
		virtual void _runMapDefaultScript();
		virtual void _runMapInitScript();
		virtual bool _loadMap();

		void prepareMap(const dstr& name);
		bool hasNextMap() const { return !this->mapName.empty(); }
		// Paused, waiting or holding scripts; executing alone does not count.
		bool isInterpreterRunning() const;
		// Whether an interpreter of the running map or the game-level one is in the middle of a run.
		bool isAnyInterpreterExecuting() const;
		Variable* getVariable(const dstr& name) const;
		// Takes ownership; a taken name throws vessaui::_ObjectExistsException.
		void addVariable(Variable* variable);
		// Hands the variable back; an unknown name throws vessaui::_ObjectNotExistsException.
		void removeVariable(Variable* variable);
		dstr getMapName() const { return this->mapName; }
		game::Map* getMap() const { return this->map; }
		Interpreter* getInterpreter() const { return this->interpreter; }
		darray<Variable*> getVariablesCopy() const { return this->variables; }

		mvec2 getMapOffset() const override;
		game::MapObject* getHoveredObject() const override;
		game::MapObject* getSelectedObject() const override;
		void _releasing(game::Map* map, game::MapObject* object) override;

		// Opens the Lua class "tarvos.GameState".
		static void _registerLuaMethods();

	protected:
		dmap<dstr, Variable*> variableIndex;

		void _setup() override;
		// False (and the refusal logged) while a run of an interpreter of the running map is on the Lua stack.
		bool _checkNotExecuting(const char* operation) const;
		void _deleteMap();
		// Makes this state the owner of the map it holds.
		void _adoptMap();
		void _rebuildVariableIndex();
		void _runMapScript(const dstr& filename, const char* kind);
	};

	// The map the framework's game state runs, or null: for the callers that hold no map of their own
	// (the map scene, the temporary state, an interpreter of no map object).
	game::Map* currentMap();
} // namespace tarvos
