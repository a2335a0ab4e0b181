/*
 * Holds the state of one running level: its map, a level interpreter and the script variables, all
 * owned here. A map arrives as a clone of the data manager's definition, either through load or,
 * while the game runs, through prepareMap and then _loadNextMap. Each update steps the clock and
 * then the map, but the clock is put back while a level interpreter exists. Replacing or clearing
 * the map is refused while an interpreter executes, since the running code would lose the objects
 * it works on. The variable list is the real store; the index by name is derived from it.
 */
#include "tarvos/GameState.h"

#include <utility>

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Script.h"
#include "tarvos/TempState.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Exception.h"

namespace tarvos
{
	namespace
	{
		strova::Registration<GameState> registration("tarvos::GameState");

		// Zero without a scene manager: the map is still updated then, but no time passes for it.
		float frameTime()
		{
			return vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f;
		}

		void activateDataset(const dstr& name, bool loadNow)
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->activateDataset(name, loadNow);
			}
		}

		game::Map* findMap(const dstr& name)
		{
			return dataManager != nullptr ? dataManager->findMap(name) : nullptr;
		}

		// A copy of the definition ready to be named; null when the copy is no map.
		game::Map* cloneMap(game::Map* definition, const dstr& name)
		{
			game::Map* copy = dynamic_cast<game::Map*>(definition->clone());
			if (copy != nullptr)
			{
				copy->name = name;
			}
			return copy;
		}
	} // namespace

	namespace
	{
		// The given temporary state, or the running framework's: no pointer is kept past its shut-down.
		TempState* mapTemp(const GameState& state)
		{
			return state.mapTempState != nullptr ? state.mapTempState : tempState;
		}
	} // namespace

	GameState::GameState() = default;

	GameState::~GameState()
	{
		this->_deleteMap();
		delete this->interpreter;
		this->interpreter = nullptr;
		for (Variable* variable : this->variables)
		{
			delete variable;
		}
		this->variables.clear();
		this->variableIndex.clear();
	}

	// The index by name is not among the members, so whoever fills the variables this way has to
	// rebuild it, as reload does.
	darray<strova::Variable*> GameState::getVariables()
	{
		darray<strova::Variable*> members = vantor::GameState::getVariables();
		members.add(STROVA_VARIABLE(mapName));
		members.add(STROVA_OWNED(map));
		members.add(STROVA_OWNED(interpreter));
		members.add(STROVA_OWNED(variables));
		return members;
	}

	// Covers the level interpreter and those the map knows of; either one blocks the operations
	// that call _checkNotExecuting.
	bool GameState::isAnyInterpreterExecuting() const
	{
		return (this->interpreter != nullptr && this->interpreter->executing) ||
		       (this->map != nullptr && this->map->isAnyInterpreterExecuting());
	}

	bool GameState::_checkNotExecuting(const char* operation) const
	{
		if (this->isAnyInterpreterExecuting())
		{
			dlog::errorf(logTag, "GameState::%s() refused, an interpreter of the running map is executing!", operation);
			return false;
		}
		return true;
	}

	// Can be called without a map, as deleting null does nothing; clearing the pointer makes a
	// second call harmless.
	void GameState::_deleteMap()
	{
		// The map's destructor tells the holders of pointers into it.
		delete this->map;
		this->map = nullptr;
	}

	// Needed after every change of the map pointer: a clone has no link to this state yet, and a
	// swapped map still names the other one.
	void GameState::_adoptMap()
	{
		if (this->map != nullptr)
		{
			this->map->setOwner(this);
		}
	}

	game::Map* currentMap()
	{
		return gameState != nullptr ? gameState->map : nullptr;
	}

	mvec2 GameState::getMapOffset() const
	{
		const TempState* temp = mapTemp(*this);
		return temp != nullptr ? temp->mapOffset : mvec2();
	}

	game::MapObject* GameState::getHoveredObject() const
	{
		const TempState* temp = mapTemp(*this);
		return temp != nullptr ? temp->hovered : nullptr;
	}

	game::MapObject* GameState::getSelectedObject() const
	{
		const TempState* temp = mapTemp(*this);
		return temp != nullptr ? temp->selected : nullptr;
	}

	// A null object stands for the whole map. With a temporary state the news goes through it, so
	// that it can drop its own pointers; otherwise the listeners are told directly.
	void GameState::_releasing(game::Map* map, game::MapObject* object)
	{
		if (TempState* temp = mapTemp(*this); temp != nullptr)
		{
			temp->_releasing(map, object);
			return;
		}
		// The views of a running scene still hold the objects.
		TempState::_tellReleaseListeners(map, object);
	}

	// Of two variables with the same name the later one in the list ends up in the index.
	void GameState::_rebuildVariableIndex()
	{
		this->variableIndex.clear();
		for (Variable* variable : this->variables)
		{
			if (variable != nullptr)
			{
				this->variableIndex[variable->name] = variable;
			}
		}
	}

	void GameState::update()
	{
		// Kept so that the base step can be undone below while a level interpreter exists.
		const double previousTime = this->time;
		if (this->running && !this->finished)
		{
			this->_update();
		}
		if (this->map == nullptr)
		{
			dlog::debug(logTag, "GameState::update() without a map: only the clock runs.");
			return;
		}
		const float timeDelta = frameTime();
		if (this->interpreter == nullptr)
		{
			this->map->update(timeDelta);
			return;
		}
		Interpreter* levelInterpreter = this->interpreter;
		levelInterpreter->advance(timeDelta);
		// Lent to the map for this one update. The list is emptied before the interpreter can be
		// deleted below, so the map keeps no pointer to it.
		this->map->extraInterpreters.add(levelInterpreter);
		this->map->update(timeDelta);
		this->map->extraInterpreters.clear();
		// Game time stands still during a level script: if the base step took it from 12.0 to
		// 12.016, the frame still ends at 12.0. The frame in which the interpreter finishes is
		// held as well; the clock moves again from the next one.
		this->time = previousTime;
		// Never deleted in the middle of its own run (an update entered from one of its actions).
		if (!levelInterpreter->paused && levelInterpreter->waitingTime <= 0.0f && !levelInterpreter->hasScripts() &&
		    !levelInterpreter->executing)
		{
			delete levelInterpreter;
			this->interpreter = nullptr;
		}
	}

	void GameState::_swapData(ludra::GameState& other)
	{
		// The base passes any state, but the members below exist only in this class. Both refusals
		// come before the first swap, so neither state is left half exchanged.
		auto* loaded = dynamic_cast<GameState*>(&other);
		if (loaded == nullptr)
		{
			dlog::errorf(logTag, "GameState::_swapData() refused, the other state is a %s!", other.getClassName().c_str());
			return;
		}
		if (!this->_checkNotExecuting("_swapData") || !loaded->_checkNotExecuting("_swapData"))
		{
			return;
		}
		// The outgoing map lives on in the other state until it is deleted: its holders let go now.
		if (this->map != nullptr)
		{
			this->_releasing(this->map, nullptr);
		}
		vantor::GameState::_swapData(other);
		std::swap(this->mapName, loaded->mapName);
		std::swap(this->map, loaded->map);
		std::swap(this->interpreter, loaded->interpreter);
		std::swap(this->variables, loaded->variables);
		// The indexes were not swapped and still point at the variables that went to the other
		// side.
		this->_rebuildVariableIndex();
		loaded->_rebuildVariableIndex();
		this->_adoptMap();
		loaded->_adoptMap();
	}

	void GameState::_clear()
	{
		if (!this->_checkNotExecuting("_clear"))
		{
			return;
		}
		vantor::GameState::_clear();
		this->_deleteMap();
		delete this->interpreter;
		this->interpreter = nullptr;
		for (Variable* variable : this->variables)
		{
			delete variable;
		}
		this->variables.clear();
		this->variableIndex.clear();
	}

	void GameState::_setup()
	{
		if (this->map == nullptr)
		{
			dlog::error(logTag, "No map loaded!");
			return;
		}
		this->loaded = true;
		// Walks a copy of the list, so a reset that adds or removes map objects does not upset the
		// loop.
		for (game::MapObject* mapObject : darray<game::MapObject*>(this->map->mapObjects))
		{
			mapObject->_resetFromData();
		}
	}

	// Uses up mapName only on success. The old map is deleted before the new one is looked up, so
	// a name without a definition leaves the state with no map.
	bool GameState::load()
	{
		if (this->mapName.empty())
		{
			dlog::error(logTag, "Cannot load GameState, no map name specified!");
			return false;
		}
		if (!this->_checkNotExecuting("load"))
		{
			return false;
		}
		// A map still held from earlier would be lost otherwise.
		this->_deleteMap();
		game::Map* definition = findMap(this->mapName);
		if (definition == nullptr)
		{
			dlog::errorf(logTag, "Cannot load GameState, map '%s' does not exist!", this->mapName.c_str());
			return false;
		}
		// The level is played on a copy; the data manager's definition stays as loaded for the
		// next start.
		this->map = cloneMap(definition, this->mapName);
		if (this->map == nullptr)
		{
			return false;
		}
		this->_adoptMap();
		this->map->_afterLoad();
		this->mapName = "";
		return true;
	}

	// Unlike load, it keeps the old map until the clone exists, so a failure leaves the level
	// running. The name is used up either way, and finishing the new map is left to reload.
	bool GameState::_loadMap()
	{
		const dstr name = this->mapName;
		this->mapName = "";
		game::Map* definition = findMap(name);
		if (definition == nullptr)
		{
			dlog::errorf(logTag, "Cannot load GameState, map '%s' does not exist!", name.c_str());
			return false;
		}
		if (!this->_checkNotExecuting("_loadMap"))
		{
			return false;
		}
		game::Map* next = cloneMap(definition, name);
		if (next == nullptr)
		{
			return false;
		}
		this->_deleteMap();
		this->map = next;
		this->_adoptMap();
		return true;
	}

	bool GameState::reload()
	{
		// The index stays empty while the map finishes loading, so getVariable returns null until
		// the rebuild at the end.
		this->variableIndex.clear();
		if (this->map != nullptr)
		{
			this->_adoptMap();
			this->map->_afterLoad();
			activateDataset(this->map->name, true);
		}
		this->_rebuildVariableIndex();
		return true;
	}

	bool GameState::_loadNextMap()
	{
		// The order matters: _loadMap replaces the map, so it may run only after the two checks
		// before it have passed.
		if (!this->running || !this->hasNextMap() || !this->_loadMap())
		{
			return false;
		}
		if (this->reload())
		{
			this->refresh();
		}
		return true;
	}

	// Only notes the name and activates the dataset without loading it at once; the current map
	// stays until _loadNextMap. An unknown name leaves an earlier request in place.
	void GameState::prepareMap(const dstr& name)
	{
		if (findMap(name) == nullptr)
		{
			dlog::errorf(logTag, "Cannot prepare map '%s', it does not exist!", name.c_str());
			return;
		}
		this->mapName = name;
		activateDataset(name, false);
	}

	// Ends a pause and returns true only if the interpreter had nothing left to do and was
	// deleted. One with scripts, a wait or a run in progress stays, and update deletes it once it
	// is done.
	bool GameState::_releaseInterpreter()
	{
		if (this->interpreter == nullptr)
		{
			return false;
		}
		this->interpreter->paused = false;
		if (this->interpreter->waitingTime <= 0.0f && !this->interpreter->hasScripts() && !this->interpreter->executing)
		{
			delete this->interpreter;
			this->interpreter = nullptr;
			return true;
		}
		return false;
	}

	// Counts paused and waiting as running, but does not look at executing: for an interpreter in
	// the middle of a run, ask isAnyInterpreterExecuting.
	bool GameState::isInterpreterRunning() const
	{
		return this->interpreter != nullptr &&
		       (this->interpreter->paused || this->interpreter->waitingTime > 0.0f || this->interpreter->hasScripts());
	}

	// Finds a variable by the name it had when it was indexed, so a name must not change while the
	// variable is held here.
	Variable* GameState::getVariable(const dstr& name) const
	{
		auto entry = this->variableIndex.find(name);
		return entry != this->variableIndex.end() ? entry->second : nullptr;
	}

	// The state owns the variable from here on. A taken name throws before anything is stored, so
	// the variable is still the caller's then.
	void GameState::addVariable(Variable* variable)
	{
		if (this->variableIndex.contains(variable->name))
		{
			throw vessaui::_ObjectExistsException("Variable", variable->name, "GameState", "GameState", __LINE__);
		}
		this->variables.add(variable);
		this->variableIndex[variable->name] = variable;
	}

	// Takes the variable out without deleting it; it belongs to the caller again.
	void GameState::removeVariable(Variable* variable)
	{
		auto entry = this->variableIndex.find(variable->name);
		if (entry == this->variableIndex.end())
		{
			throw vessaui::_ObjectNotExistsException("Variable", variable->name, "GameState", "GameState", __LINE__);
		}
		const int position = this->variables.indexOf(variable);
		if (position >= 0)
		{
			this->variables.removeAt(position);
		}
		this->variableIndex.erase(entry);
	}

	void GameState::_runMapScript(const dstr& filename, const char* kind)
	{
		if (this->map == nullptr || filename.empty())
		{
			return;
		}
		darray<dstr> parts;
		// Empty parts are left out. With data path "data", map path "maps/town" and file
		// "init.lua" the parts join to "data/maps/town/init.lua"; for a map named "town" the
		// script is labelled "town : init" and runs in the map's own Lua table.
		for (const dstr& part : {(dataManager != nullptr ? dataManager->getPath() : dstr()), this->map->filepath, filename})
		{
			if (!part.empty())
			{
				parts.add(part);
			}
		}
		const dstr path = dorvik::Dir::joinPaths(parts);
		runLuaResource(path, this->map->getLuaName(), this->map->name + " : " + kind);
	}

	void GameState::_runMapDefaultScript()
	{
		// Checked here too, because the script name is read from the map before _runMapScript can
		// make its own check.
		if (this->map != nullptr)
		{
			this->_runMapScript(this->map->defaultScript, "default");
		}
	}

	void GameState::_runMapInitScript()
	{
		if (this->map != nullptr)
		{
			this->_runMapScript(this->map->initScript, "init");
		}
	}
} // namespace tarvos
