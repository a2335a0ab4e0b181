#pragma once

#include <functional>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vantor/scene/Base.h"

namespace vantor
{
	class Observerset;
}

namespace vessaui
{
	class CallbackObject;
	class Object;
} // namespace vessaui

namespace tarvos
{
	namespace game
	{
		class Map;
		class MapLayer;
		class MapObject;
	} // namespace game
	namespace observer
	{
		class MapLayer;
		class MapObject;
	} // namespace observer

	namespace scene
	{
		// The scene a level is shown and played in. It shows the running map of the framework's game
		// state through observers, keeps them in step with objects that scripts add, queue for
		// destruction or move to another layer, forwards its update phases to the map's Lua functions,
		// restarts itself for a prepared next map and offers four debug views (key F5 with the debug flag).
		// Abstract: the game's level and shop scenes derive from it.
		class Map : public vantor::scene::Base
		{
		public:
			// Receives the scene and the clicked object; true when the click was consumed.
			using ButtonCallback = std::function<bool(Map* scene, vessaui::Object* object)>;

			// The scene whose Lua hook runs now (the Lua root's self); null between hooks.
			static Map* luaHookScene;

			// Clicks on these objects of the dataset go to the callbacks, through the tutorial filter.
			dmap<vessaui::Object*, ButtonCallback> buttonCallbacks;
			// Not owned: the map objects that have an observer.
			darray<game::MapObject*> observedMapObjects;
			// The object whose position is the map offset, the parent of the layer views, and the object
			// that holds the debug views.
			dstr mainObjectName;
			dstr mapLayersObjectName;
			dstr overlaysObjectName;
			// Owned by the dataset; null while hidden.
			vessaui::CallbackObject* objectsDebugView = nullptr;
			vessaui::CallbackObject* groupsDebugView = nullptr;
			vessaui::CallbackObject* graphDebugView = nullptr;
			vessaui::CallbackObject* activationsDebugView = nullptr;
			bool debugViewsAllowed = false;

			explicit Map(const dstr& name = "", const dstr& playlistName = "");
			~Map() override;

			dstr getLuaClassName() const override { return "tarvos.scene.Map"; }
			dstr getLuaMetatableName() const override { return "tarvos.scene.Map.__class_metatable"; }

			void setup() override;
			// The base's, then the map offset from the main object, cut to whole numbers.
			void fitRoot() override;
			// One layer observer per layer below the map root, one object observer per object below its layer.
			virtual void createObserverset();
			vantor::Observerset* getObserverset() const { return this->observerset; }
			// The observers of the objects and layers, by what they observe.
			observer::MapObject* getObserver(game::MapObject* mapObject) const;
			observer::MapLayer* getObserver(game::MapLayer* mapLayer) const;
			// Binds the object's clicks to the callback (replacing an earlier one).
			void registerButton(vessaui::Object* object, ButtonCallback callback);

			// Calls the running map's Lua function of that name in the map's environment, with this
			// scene as the hook scene; nothing without the map or the function.
			void _callMapLuaFunction(const dstr& functionName);

			// Each does nothing when its view exists / does not exist.
			virtual void _createObjectsDebugView();
			virtual void _destroyObjectsDebugView();
			virtual void _createGroupsDebugView();
			virtual void _destroyGroupsDebugView();
			virtual void _createGraphDebugView();
			virtual void _destroyGraphDebugView();
			virtual void _createActivationsDebugView();
			virtual void _destroyActivationsDebugView();
			// Derived scenes react to the restart for the next map.
			virtual void _onNextMapPrepared() {}
			// One F5 press.
			void _stepDebugViews();

			// The objects view's drawing order, kept from frame to frame.
			const darray<game::MapObject*>& getDebugDrawOrder() const { return this->debugDrawOrder; }

		protected:
			// Owned; made by createObserverset.
			vantor::Observerset* observerset = nullptr;
			dmap<game::MapLayer*, observer::MapLayer*> layerObservers;
			dmap<game::MapObject*, observer::MapObject*> objectObservers;
			// Objects reported as having no layer view; each is reported once and tried every frame.
			darray<game::MapObject*> unplacedMapObjects;
			darray<game::MapObject*> debugDrawOrder;

			void _startUpdate() override;
			void _updateInput() override;
			// The logic phase: the child contexts, then the map's logic hook.
			void _updateMenus() override;
			// The display phase: the observers, then the view sync and the display hook.
			void _update() override;
			void _finishUpdate() override;
			bool _onButtonClick(vessaui::Object* object) override;

			// The views of objects a script queued, added, or moved to another layer.
			void _syncObservers();
			void _addObjectObserver(game::MapObject* mapObject);
			void _removeObjectObserver(game::MapObject* mapObject);
			// The deletion hook: an object, or with null the whole map, is about to go.
			void _onReleasing(game::Map* map, game::MapObject* mapObject);
			void _dropAllObservers();
			vessaui::CallbackObject* _createDebugView(vessaui::CallbackObject*& view, int zOrder, void (*draw)(vessaui::CallbackObject*));
			void _destroyDebugView(vessaui::CallbackObject*& view);

			void _drawObjectsDebugView(vessaui::CallbackObject* view);
			void _drawGroupsDebugView(vessaui::CallbackObject* view);
			void _drawGraphDebugView(vessaui::CallbackObject* view);
			void _drawActivationsDebugView(vessaui::CallbackObject* view);

			static void _drawObjects(vessaui::CallbackObject* view);
			static void _drawGroups(vessaui::CallbackObject* view);
			static void _drawGraph(vessaui::CallbackObject* view);
			static void _drawActivations(vessaui::CallbackObject* view);
		};
	} // namespace scene
} // namespace tarvos
