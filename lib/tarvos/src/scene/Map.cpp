/*
 * Shows the current map as a scene: map layers and map objects get observers in the UI tree, and
 * these are kept in step with the map. setup builds them, _syncObservers then adds, removes and
 * moves object views from within _update, and _onReleasing drops them when a map or an object is
 * released. The observer maps, the two object lists and the observerset describe the same state
 * and have to change together. The update steps also call optional hooks in the map's Lua table,
 * and F5 steps through debug views that are drawn through static callbacks.
 */
#include "tarvos/scene/Map.h"

#include <cmath>

#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "tarvos/GameState.h"
#include "tarvos/Script.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapLayer.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectCallbackObject.h"
#include "vessaui/ObjectContainer.h"

namespace tarvos::scene
{
	// Points to the scene whose Lua hook is running; _callMapLuaFunction sets it around the call
	// and puts the former value back.
	Map* Map::luaHookScene = nullptr;

	namespace
	{
		bool hasNextMap()
		{
			return (gameState != nullptr && gameState->hasNextMap());
		}

		// Which scene a debug view belongs to: its draw callback gets only the view.
		dmap<vessaui::CallbackObject*, Map*>& debugViewOwners()
		{
			static dmap<vessaui::CallbackObject*, Map*> owners;
			return owners;
		}

		Map* ownerOf(vessaui::CallbackObject* view)
		{
			dmap<vessaui::CallbackObject*, Map*>& owners = debugViewOwners();
			return (owners.hasKey(view) ? owners[view] : nullptr);
		}
	} // namespace

	Map::Map(const dstr& name, const dstr& playlistName) : vantor::scene::Base(name, playlistName)
	{
		this->debugViewsAllowed = (vantor::global != nullptr && vantor::global->debugKeys);
		if (vantor::input != nullptr)
		{
			vantor::input->registerKey(vessa::Key::F5);
		}
		// The listener holds a raw this and is keyed by it, so the destructor removes it before
		// anything else is torn down.
		TempState::addReleaseListener(this, [this](game::Map* map, game::MapObject* mapObject) { this->_onReleasing(map, mapObject); });
	}

	Map::~Map()
	{
		TempState::removeReleaseListener(this);
		if (tempState != nullptr)
		{
			tempState->hovered = nullptr;
			tempState->pushed = nullptr;
			tempState->selected = nullptr;
		}
		this->debugDrawOrder.clear();
		// Only the owner entries go here, the views themselves are not destroyed. A draw call that
		// still comes for one of them finds no owner and does nothing.
		for (vessaui::CallbackObject* view :
		     {this->objectsDebugView, this->groupsDebugView, this->graphDebugView, this->activationsDebugView})
		{
			if (view != nullptr)
			{
				debugViewOwners().removeKey(view);
			}
		}
		// The observers go while the UI tree they made still exists.
		delete this->observerset;
		this->observerset = nullptr;
		game::Map* map = currentMap();
		if (map != nullptr && bindra::L != nullptr)
		{
			// The next scene's map scripts start from a clean table (the name has no dots).
			const dstr environment = map->getLuaName();
			lua_newtable(bindra::L);
			lua_setglobal(bindra::L, environment.c_str());
			bindra::createEnvironment(environment);
		}
		if (luaHookScene == this)
		{
			luaHookScene = nullptr;
		}
	}

	void Map::setup()
	{
		vantor::scene::Base::setup();
		this->createObserverset();
	}

	void Map::fitRoot()
	{
		vantor::scene::Base::fitRoot();
		if (tempState == nullptr || this->dataset == nullptr)
		{
			return;
		}
		vessaui::Object* main = this->dataset->getObject(this->mainObjectName);
		if (main != nullptr)
		{
			// std::trunc cuts toward zero, which keeps the offset on whole units: 10.7 becomes 10
			// and -10.7 becomes -10.
			tempState->mapOffset = mvec2(std::trunc(main->getX()), std::trunc(main->getY()));
		}
	}

	// Rebuilds the observers from the current map. The containers are cleared along with the old
	// set, because they describe its observers. Without a map, dataset or parent object the new
	// set exists but stays empty.
	void Map::createObserverset()
	{
		delete this->observerset;
		this->layerObservers.clear();
		this->objectObservers.clear();
		this->observedMapObjects.clear();
		this->unplacedMapObjects.clear();
		this->observerset = new vantor::Observerset(vessa::generateName("tarvos::scene::Map"), this->root);
		game::Map* map = currentMap();
		if (map == nullptr || this->dataset == nullptr)
		{
			return;
		}
		vessaui::Object* parent = this->dataset->getObject(this->mapLayersObjectName);
		if (parent == nullptr)
		{
			return;
		}
		for (game::MapLayer* layer : map->getMapLayers())
		{
			// The layer's observer is entered before its objects, because _addObjectObserver looks
			// it up and uses its imageBox without a null check.
			auto* layerObserver = new observer::MapLayer(layer, parent);
			this->layerObservers[layer] = layerObserver;
			this->observerset->addObserver(layerObserver);
			for (game::MapObject* mapObject : map->getMapObjects())
			{
				if (mapObject->mapLayer == layer)
				{
					this->_addObjectObserver(mapObject);
				}
			}
		}
		dstr ids;
		for (game::MapObject* mapObject : map->getMapObjects())
		{
			if (!this->objectObservers.hasKey(mapObject))
			{
				ids += (this->unplacedMapObjects.size() > 0 ? "," : "") + mapObject->getId();
				// Remembering them here keeps _syncObservers from reporting the same objects again
				// on the next update.
				this->unplacedMapObjects.add(mapObject);
			}
		}
		if (this->unplacedMapObjects.size() > 0)
		{
			dlog::errorf(logTag, "%d MapObject instances have no observer due to non-existent map layer assignments:\n%s",
			             this->unplacedMapObjects.size(), ids.c_str());
		}
	}

	observer::MapObject* Map::getObserver(game::MapObject* mapObject) const
	{
		return (this->objectObservers.hasKey(mapObject) ? this->objectObservers.at(mapObject) : nullptr);
	}

	observer::MapLayer* Map::getObserver(game::MapLayer* mapLayer) const
	{
		return (this->layerObservers.hasKey(mapLayer) ? this->layerObservers.at(mapLayer) : nullptr);
	}

	void Map::registerButton(vessaui::Object* object, ButtonCallback callback)
	{
		this->buttonCallbacks[object] = std::move(callback);
		this->_bindClick(object);
	}

	// The object's layer must already have an observer; both callers make sure of it. What is
	// filled here is emptied again by _removeObjectObserver.
	void Map::_addObjectObserver(game::MapObject* mapObject)
	{
		observer::MapLayer* layerObserver = this->getObserver(mapObject->mapLayer);
		auto* objectObserver = new observer::MapObject(mapObject, layerObserver->imageBox);
		this->objectObservers[mapObject] = objectObserver;
		this->observedMapObjects.add(mapObject);
		this->observerset->addObserver(objectObserver);
	}

	void Map::_removeObjectObserver(game::MapObject* mapObject)
	{
		this->observedMapObjects.removeAll(mapObject);
		if (this->objectObservers.hasKey(mapObject))
		{
			this->objectObservers.removeKey(mapObject);
			this->observerset->removeObserversOf(mapObject);
		}
	}

	void Map::_dropAllObservers()
	{
		if (this->observerset != nullptr)
		{
			// Object observers go before layer observers, as their views are children of the layer
			// boxes that are destroyed below.
			for (game::MapObject* mapObject : this->objectObservers.keys())
			{
				this->observerset->removeObserversOf(mapObject);
			}
			for (const auto& pair : this->layerObservers)
			{
				// The layer's box belongs to the UI tree, not to its observer: it goes with the layer.
				vessaui::Object* box = pair.second->imageBox;
				// The box pointer was read out before this call, because pair.second may be gone
				// after it.
				this->observerset->removeObserversOf(pair.first);
				if (box->getDataset() != nullptr)
				{
					box->getDataset()->destroyObjects(box);
				}
			}
		}
		this->objectObservers.clear();
		this->layerObservers.clear();
		this->observedMapObjects.clear();
		this->unplacedMapObjects.clear();
		this->debugDrawOrder.clear();
	}

	// A null mapObject means that the whole map is released, otherwise only that object goes and
	// the observers of other objects let go of it.
	void Map::_onReleasing(game::Map* map, game::MapObject* mapObject)
	{
		if (mapObject == nullptr)
		{
			// The running map, or one already handed away whose things this scene still shows.
			bool shown = (map == currentMap());
			// One shared object or layer is enough: the scene may still show map A while
			// currentMap already gives map B, and a release of A must then drop the views.
			for (game::MapObject* observed : this->observedMapObjects)
			{
				shown = (shown || map->mapObjects.has(observed));
			}
			for (const auto& pair : this->layerObservers)
			{
				shown = (shown || map->mapLayers.has(pair.first));
			}
			if (shown)
			{
				this->_dropAllObservers();
			}
			return;
		}
		if (this->observerset != nullptr)
		{
			this->_removeObjectObserver(mapObject);
			for (const auto& pair : this->objectObservers)
			{
				pair.second->_releaseTarget(mapObject);
			}
		}
		this->unplacedMapObjects.removeAll(mapObject);
		this->debugDrawOrder.removeAll(mapObject);
	}

	// Calls an optional hook without arguments or results. A missing map, Lua state, table or
	// function is no error and leaves the stack as it was; a Lua error goes to reportScriptError.
	void Map::_callMapLuaFunction(const dstr& functionName)
	{
		game::Map* map = currentMap();
		lua_State* state = bindra::L;
		if (map == nullptr || state == nullptr)
		{
			return;
		}
		const dstr environment = map->getLuaName();
		const int top = lua_gettop(state);
		// The function value itself: map names that are no Lua identifier must not become code.
		lua_getglobal(state, environment.c_str());
		if (!lua_istable(state, -1))
		{
			lua_settop(state, top);
			return;
		}
		lua_getfield(state, -1, functionName.c_str());
		if (!lua_isfunction(state, -1))
		{
			lua_settop(state, top);
			return;
		}
		// lua_pcall wants the error handler below the function. With top at 5 the function moves
		// to slot 6 here, the traceback handler comes above it, and lua_insert swaps the two:
		// handler at 6, function at 7. That is why the call passes top + 1 as the handler's index.
		lua_remove(state, -2);
		bindra::_pushTraceback(state);
		lua_remove(state, -2);
		lua_insert(state, -2);
		// Saved and put back rather than cleared, so that a hook run inside another hook leaves
		// the outer scene set.
		Map* former = luaHookScene;
		luaHookScene = this;
		const int result = lua_pcall(state, 0, 0, top + 1);
		luaHookScene = former;
		if (result != 0)
		{
			const dstr text = bindra::_getErrorMessage(state, -1);
			lua_settop(state, top);
			reportScriptError(bindra::_LuaException(text, environment + "." + functionName, "bindra", 188).getMessage());
			return;
		}
		lua_settop(state, top);
	}

	void Map::_startUpdate()
	{
		vantor::scene::Base::_startUpdate();
		if (hasNextMap())
		{
			this->inputAllowed = false;
		}
		this->_callMapLuaFunction("_onSceneStartUpdate");
	}

	void Map::_updateInput()
	{
		vantor::scene::Base::_updateInput();
		if (this->inputAllowed)
		{
			this->_callMapLuaFunction("_onSceneUpdateInput");
		}
	}

	void Map::_updateMenus()
	{
		vantor::scene::Base::_updateMenus();
		if (this->updateAllowed)
		{
			this->_callMapLuaFunction("_onSceneUpdateLogic");
		}
	}

	void Map::_update()
	{
		vantor::scene::Base::_update();
		if (this->observerset != nullptr)
		{
			// The observers are updated before _syncObservers runs, so an observer added there
			// gets its first update from the set in the next _update.
			this->observerset->update();
		}
		game::Map* map = currentMap();
		if (map != nullptr && this->dataset != nullptr)
		{
			// Overlays get the same pivot and scale as the layers, so the debug views placed under
			// them zoom along with the map.
			for (const dstr& name : {this->mapLayersObjectName, this->overlaysObjectName})
			{
				vessaui::Object* object = this->dataset->getObject(name);
				if (object != nullptr)
				{
					object->setPivot(map->pivot);
					object->setScale(map->scale, map->scale);
				}
			}
			this->_syncObservers();
		}
		if (this->debugViewsAllowed && vantor::input != nullptr && vantor::input->isKeyTriggered(vessa::Key::F5))
		{
			this->_stepDebugViews();
		}
		if (this->displayUpdateAllowed)
		{
			this->_callMapLuaFunction("_onSceneUpdateDisplay");
		}
	}

	// Works in three steps: drop and destroy queued objects, give observers to objects without
	// one, then move views whose object changed its layer. The caller must have checked that there
	// is a current map.
	void Map::_syncObservers()
	{
		game::Map* map = currentMap();
		if (this->observerset == nullptr)
		{
			return;
		}
		for (game::MapObject* mapObject : map->getMapObjects())
		{
			if (mapObject->destructionQueued)
			{
				this->_removeObjectObserver(mapObject);
			}
		}
		map->destroyQueuedMapObjects();
		for (game::MapObject* mapObject : map->getMapObjects())
		{
			if (this->objectObservers.hasKey(mapObject))
			{
				continue;
			}
			if (this->getObserver(mapObject->mapLayer) == nullptr)
			{
				// No view yet: reported once, tried again every frame.
				if (!this->unplacedMapObjects.has(mapObject))
				{
					this->unplacedMapObjects.add(mapObject);
					dlog::errorf(logTag, "MapObject '%s' has no observer, its map layer '%s' has no view!", mapObject->getId().c_str(),
					             mapObject->mapLayer != nullptr ? mapObject->mapLayer->getId().c_str() : "");
				}
				continue;
			}
			// Its layer has a view now, so a later loss of that view is reported again.
			this->unplacedMapObjects.removeAll(mapObject);
			this->_addObjectObserver(mapObject);
		}
		// A copy is walked, because _removeObjectObserver takes entries out of the original list
		// during the loop.
		for (game::MapObject* mapObject : darray<game::MapObject*>(this->observedMapObjects))
		{
			observer::MapLayer* layerObserver = this->getObserver(mapObject->mapLayer);
			observer::MapObject* objectObserver = this->getObserver(mapObject);
			if (layerObserver == nullptr)
			{
				// Moved to a layer without a view: hidden until it has one.
				this->_removeObjectObserver(mapObject);
				continue;
			}
			vessaui::Object* view = objectObserver->container;
			vessaui::Object* parent = view->getParent();
			if (parent != layerObserver->imageBox)
			{
				if (parent != nullptr)
				{
					parent->removeChild(view);
				}
				layerObserver->imageBox->addChild(view);
			}
		}
	}

	void Map::_finishUpdate()
	{
		vantor::scene::Base::_finishUpdate();
		this->_callMapLuaFunction("_onSceneFinishUpdate");
		// Tested after the Lua hook, so that a map change requested in that hook still takes
		// effect in this update.
		if (hasNextMap())
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->restartScene();
			}
			this->_onNextMapPrepared();
		}
	}

	// A button can have a callback in this scene, one in the framework's map, or both. The scene's
	// callback runs first, and the base handling is skipped only if this scene alone knows the
	// button. The result is true if either side handled the click.
	bool Map::_onButtonClick(vessaui::Object* object)
	{
		const bool own = this->buttonCallbacks.hasKey(object);
		bool handled = false;
		if (own && this->_isButtonAllowed(object))
		{
			// Copied: the callback may bind the object again.
			ButtonCallback callback = this->buttonCallbacks[object];
			handled = this->_serveButton(object, [this, callback](vessaui::Object* clicked) { return callback(this, clicked); });
		}
		if (own && !vantor::Context::buttonCallbacks.hasKey(object))
		{
			// The framework's handling would drop a preselection this click just made.
			this->_playClickSound(object);
			return handled;
		}
		const bool framework = vantor::scene::Base::_onButtonClick(object);
		return (handled || framework);
	}

	// Debug views

	void Map::_stepDebugViews()
	{
		// Six states follow each other, told apart by which views exist and by the objects view's
		// tag: nothing, objects without labels, objects with labels, objects and groups, graph and
		// activations, all four, then nothing again. The last branch also clears a mix that fits
		// no step.
		const bool objects = (this->objectsDebugView != nullptr);
		const bool groups = (this->groupsDebugView != nullptr);
		const bool graph = (this->graphDebugView != nullptr);
		const bool activations = (this->activationsDebugView != nullptr);
		if (!objects && !groups && !graph && !activations)
		{
			this->_createObjectsDebugView();
			this->objectsDebugView->setTag("disabled_text");
		}
		else if (objects && !groups && !graph && !activations && this->objectsDebugView->getTag() != "")
		{
			this->objectsDebugView->setTag("");
		}
		else if (objects && !groups && !graph && !activations)
		{
			this->_createGroupsDebugView();
		}
		else if (objects && groups && !graph && !activations)
		{
			this->_destroyObjectsDebugView();
			this->_destroyGroupsDebugView();
			this->_createGraphDebugView();
			this->_createActivationsDebugView();
		}
		else if (!objects && !groups && graph && activations)
		{
			this->_createObjectsDebugView();
			this->objectsDebugView->setTag("");
			this->_createGroupsDebugView();
		}
		else
		{
			this->_destroyObjectsDebugView();
			this->_destroyGroupsDebugView();
			this->_destroyGraphDebugView();
			this->_destroyActivationsDebugView();
		}
	}

	// view refers to the member that holds the pointer, so creation fills it in and a second call
	// returns the existing view. Without a dataset or one of the two container objects the member
	// stays null.
	vessaui::CallbackObject* Map::_createDebugView(vessaui::CallbackObject*& view, int zOrder, void (*draw)(vessaui::CallbackObject*))
	{
		if (view != nullptr || this->dataset == nullptr)
		{
			return view;
		}
		vessaui::Object* overlays = this->dataset->getObject(this->overlaysObjectName);
		vessaui::Object* layers = this->dataset->getObject(this->mapLayersObjectName);
		if (overlays == nullptr || layers == nullptr)
		{
			return nullptr;
		}
		view = new vessaui::CallbackObject(vessa::generateName("CallbackObject"));
		view->setRect(mrect(0.0f, 0.0f, layers->getWidth(), layers->getHeight()));
		view->setAnchors(false, false, true, true);
		overlays->registerChild(view);
		view->setDrawCallback(draw);
		view->setZOrder(zOrder);
		debugViewOwners()[view] = this;
		return view;
	}

	// Clears the member through the reference, so the view can be created again. The dataset needs
	// no check, because _createDebugView makes no view without one.
	void Map::_destroyDebugView(vessaui::CallbackObject*& view)
	{
		if (view == nullptr)
		{
			return;
		}
		debugViewOwners().removeKey(view);
		this->dataset->destroyObjects(view);
		view = nullptr;
	}

	void Map::_createObjectsDebugView()
	{
		// The four views use z orders -400, -300, -200 and -100, so their stacking does not depend
		// on the order in which they were created.
		this->_createDebugView(this->objectsDebugView, -400, &Map::_drawObjects);
	}

	void Map::_destroyObjectsDebugView()
	{
		this->_destroyDebugView(this->objectsDebugView);
	}

	void Map::_createGroupsDebugView()
	{
		this->_createDebugView(this->groupsDebugView, -300, &Map::_drawGroups);
	}

	void Map::_destroyGroupsDebugView()
	{
		this->_destroyDebugView(this->groupsDebugView);
	}

	void Map::_createGraphDebugView()
	{
		this->_createDebugView(this->graphDebugView, -200, &Map::_drawGraph);
	}

	void Map::_destroyGraphDebugView()
	{
		this->_destroyDebugView(this->graphDebugView);
	}

	void Map::_createActivationsDebugView()
	{
		this->_createDebugView(this->activationsDebugView, -100, &Map::_drawActivations);
	}

	void Map::_destroyActivationsDebugView()
	{
		this->_destroyDebugView(this->activationsDebugView);
	}

	void Map::_drawObjects(vessaui::CallbackObject* view)
	{
		if (Map* scene = ownerOf(view))
		{
			scene->_drawObjectsDebugView(view);
		}
	}

	void Map::_drawGroups(vessaui::CallbackObject* view)
	{
		if (Map* scene = ownerOf(view))
		{
			scene->_drawGroupsDebugView(view);
		}
	}

	void Map::_drawGraph(vessaui::CallbackObject* view)
	{
		if (Map* scene = ownerOf(view))
		{
			scene->_drawGraphDebugView(view);
		}
	}

	void Map::_drawActivations(vessaui::CallbackObject* view)
	{
		if (Map* scene = ownerOf(view))
		{
			scene->_drawActivationsDebugView(view);
		}
	}
} // namespace tarvos::scene
