#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "ludra/Position2.h"
#include "strova/Serializable.h"

namespace ludra::pather
{
	class Graph;
	class Path;
} // namespace ludra::pather

namespace tarvos
{
	class Interpreter;
	class Variable;

	namespace data
	{
		class FrameAnimation;
		class MapObject;
		class ParticleAnimation;
	} // namespace data

	namespace game
	{
		class Map;
		class MapLayer;
		class MapMarker;
		class MapObject;
		class MapObjectGroup;
		class MapOwner;
	} // namespace game

	// "<class> '<id>' found in map '<map>', but dynamic cast failed." at the fixed position "[GameMap:592]".
	class _InvalidMapObjectTypeCast : public dorvik::_Exception
	{
	public:
		_InvalidMapObjectTypeCast(const dstr& className, const dstr& id, const dstr& mapName);
		dstr getType() const override { return "InvalidMapObjectTypeCast"; }
	};

	namespace game
	{
		// The world of one level: a path graph, layers back to front, the map objects standing on them,
		// groups, markers, typed variables and the names of the default and init scripts. The per-frame
		// update lets a movement that ends inside a frame hand the rest of the frame to its script.
		class Map : public strova::Serializable, public bindra::Class
		{
		public:
			// The bound on the consistency passes of one frame.
			static constexpr int maxConsistencyPasses = 20;
			// The bound on the finishing steps of one frame: scripts that keep running zero-time actions
			// must not hold the frame for ever.
			static constexpr int maxFinishingSteps = 1000;

			dstr name;
			dstr filepath;
			ludra::Position2 size{1820, 1024};
			mvec2 pivot{910.0f, 512.0f};
			float scale = 1.0f;
			dstr defaultScript;
			dstr initScript;
			// Owned; never null.
			ludra::pather::Graph* graph;
			// Owned.
			darray<Variable*> variables;
			darray<MapLayer*> mapLayers;
			darray<MapObject*> mapObjects;
			darray<MapObjectGroup*> mapObjectGroups;
			darray<MapMarker*> mapMarkers;

			// Not saved.
			dmap<dstr, Variable*> variablesByName;
			dmap<dstr, MapLayer*> mapLayersByName;
			dmap<dstr, MapObject*> mapObjectsByName;
			dmap<MapObject*, MapObjectGroup*> groupsByMapObject;
			// Not owned: the Interactables of mapObjects, in that order.
			darray<MapObject*> interactables;
			// Not owned: interpreters that take part in the current frame besides the objects'.
			darray<Interpreter*> extraInterpreters;
			float frameTime = 0.0f;

			Map();
			~Map() override;
			Map(const Map&) = delete;
			Map& operator=(const Map&) = delete;

			dstr getClassName() const override { return "tarvos::game::Map"; }
			darray<strova::Variable*> getVariables() override;
			dstr getLuaClassName() const override { return "tarvos.game.Map"; }
			dstr getLuaMetatableName() const override { return "tarvos.game.Map.__class_metatable"; }

			// Rebuilds what is not saved after a read or a copy; drops objects whose definition is gone.
			virtual void _afterLoad();
			// Empties the map (name, file, scripts and extra interpreters stay).
			virtual void reset();
			// One frame; refused while one of the map's interpreters is executing (a script updating its own map).
			virtual void update(float timeDelta);
			virtual void destroyQueuedMapObjects();
			// Takes ownership; throws vessaui::_ObjectExistsException for a taken id.
			virtual void addMapObject(MapObject* mapObject);
			// Hands ownership back; throws vessaui::_ObjectNotExistsException for an unknown id.
			virtual void removeMapObject(MapObject* mapObject);

			// Null makes a new group; false when the object is already in the given group.
			bool addMapObjectToGroup(MapObject* mapObject, MapObjectGroup* group);
			// The emptied group is deleted.
			bool removeMapObjectFromGroup(MapObject* mapObject);
			void addVariable(Variable* variable);
			void removeVariable(Variable* variable);

			Variable* getVariable(const dstr& variableName) const;
			MapObject* getMapObject(const dstr& id) const;
			MapLayer* getMapLayer(const dstr& layerName) const;
			MapObjectGroup* getMapObjectGroup(MapObject* mapObject) const;
			ludra::Position2 getSize() const { return this->size; }
			dstr getInitScript() const { return this->initScript; }
			darray<MapLayer*> getMapLayers() const { return this->mapLayers; }
			darray<MapObject*> getMapObjects() const { return this->mapObjects; }
			darray<MapObject*> getInteractables() const { return this->interactables; }
			darray<MapObjectGroup*> getMapObjectGroups() const { return this->mapObjectGroups; }
			darray<MapMarker*> getMapMarkers() const { return this->mapMarkers; }
			// The objects on that layer, in order; a null layer gives those without one.
			darray<MapObject*> findMapLayerMapObjects(MapLayer* layer) const;
			// The typed lookup of derived maps: null when absent, _InvalidMapObjectTypeCast for another class.
			template <class T> T* getTypedMapObject(const dstr& id) const;
			// The name with ' ' and then '.' made '_': the map's Lua table and script chunks.
			dstr getLuaName() const;
			// Where the map's scripts are named: the data path joined with the map's path; "" for a map
			// read from no folder.
			dstr getScriptFolder() const;
			// Whether an interpreter of an object or an extra one is in the middle of a run.
			bool isAnyInterpreterExecuting() const;

			// Not owned, not saved: the game state holding the map, or null for a map nobody runs (a
			// definition, a copy being made). Without one the map is shown at (0, 0), nothing on it is
			// hovered or selected and nobody is told when its objects go.
			MapOwner* getOwner() const { return this->owner; }
			void setOwner(MapOwner* value) { this->owner = value; }
			mvec2 getMapOffset() const;
			// Tells the owner that the object (null: every object and layer) is about to go.
			void _releasing(MapObject* mapObject);
			// A sound an object of the map makes (an activation's): played at once, no fade, not looping,
			// gain 1. A map that belongs to a game with its own sound road passes it on.
			virtual void playSound(const dstr& name);

			// The definitions the map's objects are built from: the data manager's unless a map knows better.
			virtual data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const;
			virtual data::FrameAnimation* findFrameAnimationData(const dstr& name) const;
			virtual data::ParticleAnimation* findParticleAnimationData(const dstr& name) const;
			// What an object on no map finds, and what a map finds by default.
			static data::MapObject* findDefinedMapObject(const dstr& typeKey, const dstr& name);
			static data::FrameAnimation* findDefinedFrameAnimation(const dstr& name);
			static data::ParticleAnimation* findDefinedParticleAnimation(const dstr& name);

			mvec2 transformToLocalSpace(const mvec2& point) const;
			mvec2 getDerivedPoint(const mvec2& point) const;

			// A new path owned by the caller, or null; off-graph ends are joined to their nearest node only
			// for the search.
			virtual ludra::pather::Path* findPath(const ludra::Position2& start, const ludra::Position2& target);

			static void updateConsistentMapState(darray<MapObject*>& objects, darray<Interpreter*>& interpreters, darray<float>& times);
			// True when an interpreter ran or is running an action.
			static bool finishConsistentMapState(darray<MapObject*>& objects, darray<Interpreter*>& interpreters, darray<float>& times);

		protected:
			MapOwner* owner = nullptr;

			virtual void _update();
			// Points the object or layer back at this map.
			void _adopt(MapObject* mapObject);
			void _adopt(MapLayer* layer);
			// Clears every owner link to the object before it is deleted (removing it told the listeners).
			void _releaseMapObject(MapObject* mapObject);
			[[noreturn]] void _throwInvalidCast(const dstr& id) const;
		};

		template <class T> T* Map::getTypedMapObject(const dstr& id) const
		{
			MapObject* mapObject = this->getMapObject(id);
			if (mapObject == nullptr)
			{
				return nullptr;
			}
			T* typed = dynamic_cast<T*>(mapObject);
			if (typed == nullptr)
			{
				this->_throwInvalidCast(id);
			}
			return typed;
		}
	} // namespace game
} // namespace tarvos
