/*
 * Holds what a map owns (layers, objects, groups, markers, variables and the path graph), the
 * lookup tables over them, and the frame loop that shares time between objects and their
 * interpreters. The owning lists are saved and the tables are rebuilt from them in _afterLoad, so
 * code that changes a list must change its table too. update refuses to run while a script
 * executes; _update then moves the layers, lets updateConsistentMapState split the frame time and
 * finishConsistentMapState settle the rest. Objects queued for destruction wait for
 * destroyQueuedMapObjects, which _update does not call.
 */
#include "tarvos/game/Map.h"

#include <algorithm>
#include <set>

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "ludra/pather/Path.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/MapObjectGroup.h"
#include "tarvos/game/MapOwner.h"
#include "tarvos/tarvos.h"
#include "vessaui/Exception.h"

namespace tarvos
{
	_InvalidMapObjectTypeCast::_InvalidMapObjectTypeCast(const dstr& className, const dstr& id, const dstr& mapName)
	    : dorvik::_Exception(
	          dorvik::format("%s '%s' found in map '%s', but dynamic cast failed.", className.c_str(), id.c_str(), mapName.c_str()),
	          "GameMap", 592)
	{
	}
} // namespace tarvos

namespace tarvos::game
{
	namespace
	{
		strova::Registration<Map> registration("tarvos::game::Map");

		// A file may hold nothing or the same object at several places of an owning list: each is kept once.
		template <class T> void dropNullAndRepeated(darray<T*>& objects)
		{
			// The first occurrence keeps its place: a, null, b, a becomes a, b. Nothing is
			// deleted.
			std::set<T*> seen;
			darray<T*> kept;
			for (T* object : objects)
			{
				if (object != nullptr && seen.insert(object).second)
				{
					kept.add(object);
				}
			}
			objects = kept;
		}

		template <class T> void deleteEach(darray<T*>& objects)
		{
			// A pointer listed twice would otherwise be deleted twice.
			dropNullAndRepeated(objects);
			for (T* object : objects)
			{
				delete object;
			}
			objects.clear();
		}

		template <class T> void removeFirst(darray<T*>& objects, T* object)
		{
			int position = objects.indexOf(object);
			if (position >= 0)
			{
				objects.removeAt(position);
			}
		}

		// The comparison is exact because unused time is handed on unchanged; a tolerance would
		// hide a small step.
		bool sameTimes(const darray<float>& first, const darray<float>& second)
		{
			if (first.size() != second.size())
			{
				return false;
			}
			for (int i = 0; i < first.size(); ++i)
			{
				if (first[i] != second[i])
				{
					return false;
				}
			}
			return true;
		}

		ludra::pather::Graph::Node* nodeAt(ludra::pather::Graph* graph, const ludra::Position2& position)
		{
			for (ludra::pather::Graph::Node* node : graph->getNodes())
			{
				if (node != nullptr && node->position == position)
				{
					return node;
				}
			}
			return nullptr;
		}

		// A node of the graph at the position, made and joined to its nearest node when there is none.
		ludra::pather::Graph::Node* nodeFor(ludra::pather::Graph* graph, const ludra::Position2& position,
		                                    darray<ludra::pather::Graph::Node*>& created)
		{
			ludra::pather::Graph::Node* node = nodeAt(graph, position);
			if (node != nullptr)
			{
				return node;
			}
			node = graph->createNode(position, "");
			if (node == nullptr)
			{
				return nullptr;
			}
			// Recorded so that findPath can remove it again after the search.
			created.add(node);
			ludra::pather::Graph::Node* closest = graph->findClosestNode(position, node);
			if (closest != nullptr)
			{
				node->connect(closest);
			}
			return node;
		}
	} // namespace

	Map::Map() : graph(new ludra::pather::Graph()) {}

	Map::~Map()
	{
		this->reset();
		delete this->graph;
		this->graph = nullptr;
	}

	darray<strova::Variable*> Map::getVariables()
	{
		darray<strova::Variable*> members = strova::Serializable::getVariables();
		members.add(STROVA_VARIABLE(name));
		members.add(STROVA_VARIABLE(filepath));
		members.add(STROVA_VARIABLE(size));
		members.add(STROVA_VARIABLE(pivot));
		members.add(STROVA_VARIABLE(scale));
		members.add(STROVA_VARIABLE(defaultScript));
		members.add(STROVA_VARIABLE(initScript));
		members.add(STROVA_OWNED(graph));
		members.add(STROVA_OWNED(variables));
		members.add(STROVA_OWNED(mapLayers));
		members.add(STROVA_OWNED(mapObjects));
		members.add(STROVA_OWNED(mapObjectGroups));
		members.add(STROVA_OWNED(mapMarkers));
		return members;
	}

	void Map::reset()
	{
		this->size = ludra::Position2(1820, 1024);
		// The default pivot is the middle of the default size: 1820 / 2 = 910 and 1024 / 2 = 512.
		this->pivot = mvec2(910.0f, 512.0f);
		this->scale = 1.0f;
		if (this->mapObjects.size() + this->mapLayers.size() > 0)
		{
			// Null stands for the whole map. The owner is told before the deletes, while the
			// pointers are still valid.
			this->_releasing(nullptr);
		}
		delete this->graph;
		this->graph = new ludra::pather::Graph();
		deleteEach(this->variables);
		deleteEach(this->mapLayers);
		deleteEach(this->mapObjects);
		deleteEach(this->mapObjectGroups);
		deleteEach(this->mapMarkers);
		// The tables hold plain pointers to the objects deleted above, so they must be emptied
		// too. Name, file path and script names are kept.
		this->variablesByName.clear();
		this->mapLayersByName.clear();
		this->mapObjectsByName.clear();
		this->groupsByMapObject.clear();
		this->interactables.clear();
	}

	void Map::_afterLoad()
	{
		this->interactables.clear();
		this->variablesByName.clear();
		this->mapLayersByName.clear();
		this->mapObjectsByName.clear();
		this->groupsByMapObject.clear();
		if (this->graph == nullptr)
		{
			this->graph = new ludra::pather::Graph();
		}
		if (int changed = this->graph->repair(); changed > 0)
		{
			dlog::warnf(logTag, "The path graph of map '%s' was repaired (%d entries)!", this->name.c_str(), changed);
		}
		dropNullAndRepeated(this->variables);
		dropNullAndRepeated(this->mapLayers);
		dropNullAndRepeated(this->mapObjects);
		dropNullAndRepeated(this->mapObjectGroups);
		dropNullAndRepeated(this->mapMarkers);
		// Before the definitions are resolved: an object may build more objects on its map then.
		for (MapLayer* layer : this->mapLayers)
		{
			this->_adopt(layer);
		}
		for (MapObject* mapObject : this->mapObjects)
		{
			// _findDefinition asks the map when an object has one, so the back pointer must be set
			// before _resolveDataObject.
			this->_adopt(mapObject);
		}
		std::set<MapObject*> deleted;
		// Walks a copy, because the loop removes entries and resolving may add some; objects added
		// meanwhile are not visited.
		for (MapObject* mapObject : darray<MapObject*>(this->mapObjects))
		{
			mapObject->_resolveDataObject();
			if (mapObject->data == nullptr)
			{
				dlog::warnf(logTag, "%s '%s' references non-existent data object '%s'! It will be deleted.",
				            mapObject->getClassName().c_str(), mapObject->id.c_str(), mapObject->dataName.c_str());
				this->_releasing(mapObject);
				removeFirst(this->mapObjects, mapObject);
				deleted.insert(mapObject);
				delete mapObject;
			}
		}
		for (MapObject* mapObject : this->mapObjects)
		{
			// Only the address is compared, since a deleted owner must not be read.
			if (deleted.contains(mapObject->owner))
			{
				mapObject->owner = nullptr;
			}
			// The frame relies on every object having an interpreter.
			if (mapObject->interpreter == nullptr)
			{
				mapObject->interpreter = new Interpreter(mapObject);
			}
		}
		// An owner chain that comes back to itself would hold every walk up the chain for ever.
		for (MapObject* mapObject : this->mapObjects)
		{
			int steps = 0;
			// A chain without a loop has fewer owners than the map has objects, so more steps than
			// objects prove a loop: with 3 objects the walk stops at step 4.
			for (MapObject* owner = mapObject->owner; owner != nullptr && steps <= this->mapObjects.size(); owner = owner->owner)
			{
				++steps;
			}
			if (steps > this->mapObjects.size())
			{
				dlog::warnf(logTag, "MapObject '%s' is its own owner through its owner chain! The owner is cleared.",
				            mapObject->id.c_str());
				mapObject->owner = nullptr;
			}
		}
		darray<MapObjectGroup*> groups;
		for (MapObjectGroup* group : this->mapObjectGroups)
		{
			darray<MapObject*> kept;
			for (MapObject* mapObject : group->mapObjects)
			{
				// A member must still be on this map and is kept once per group.
				if (mapObject != nullptr && !deleted.contains(mapObject) && this->mapObjects.has(mapObject) && !kept.has(mapObject))
				{
					kept.add(mapObject);
				}
			}
			group->mapObjects = kept;
			if (kept.size() > 0)
			{
				groups.add(group);
			}
			else
			{
				delete group;
			}
		}
		this->mapObjectGroups = groups;
		for (Variable* variable : this->variables)
		{
			// Of two variables with the same name the later one is found by name; both stay in the
			// list.
			this->variablesByName[variable->name] = variable;
		}
		for (int i = 0; i < this->mapLayers.size(); ++i)
		{
			this->mapLayers[i]->index = i;
			this->mapLayersByName[this->mapLayers[i]->getName()] = this->mapLayers[i];
		}
		for (MapObject* mapObject : this->mapObjects)
		{
			this->mapObjectsByName[mapObject->id] = mapObject;
			if (dynamic_cast<Interactable*>(mapObject) != nullptr)
			{
				this->interactables.add(mapObject);
			}
		}
		for (MapObjectGroup* group : this->mapObjectGroups)
		{
			for (MapObject* mapObject : group->mapObjects)
			{
				// An object kept in two groups by a file belongs to the first.
				if (!this->groupsByMapObject.contains(mapObject))
				{
					this->groupsByMapObject[mapObject] = group;
				}
			}
		}
		// A loaded map takes its file path from the data manager's definition of the same name, so
		// scripts are looked up where that data lies. Without such a definition the saved path
		// stays.
		if (this->name != "" && dataManager != nullptr)
		{
			Map* definition = dataManager->findMap(this->name);
			if (definition != nullptr)
			{
				this->filepath = definition->filepath;
			}
		}
	}

	bool Map::isAnyInterpreterExecuting() const
	{
		// Sleeping objects are included: a script may be executing on an object that _update would
		// leave out.
		for (MapObject* mapObject : this->mapObjects)
		{
			if (mapObject->interpreter != nullptr && mapObject->interpreter->executing)
			{
				return true;
			}
		}
		for (Interpreter* interpreter : this->extraInterpreters)
		{
			if (interpreter != nullptr && interpreter->executing)
			{
				return true;
			}
		}
		return false;
	}

	void Map::update(float timeDelta)
	{
		// A script that reached this call would start a second frame inside the one running it.
		// The call is ignored and its time is not made up later.
		if (this->isAnyInterpreterExecuting())
		{
			dlog::errorf(logTag, "Map '%s' cannot be updated while one of its interpreters is executing!", this->name.c_str());
			return;
		}
		this->frameTime = timeDelta;
		this->_update();
	}

	void Map::_update()
	{
		for (MapLayer* layer : darray<MapLayer*>(this->mapLayers))
		{
			layer->advance(this->frameTime);
			layer->update(this->frameTime);
		}
		// The three lists run in step: entry i is one object, its interpreter and its remaining
		// time. An object woken during the frame waits for the next one.
		darray<MapObject*> objects;
		darray<Interpreter*> interpreters;
		darray<float> times;
		for (MapObject* mapObject : this->mapObjects)
		{
			if (mapObject->isAwake())
			{
				objects.add(mapObject);
				interpreters.add(mapObject->interpreter);
				times.add(this->frameTime);
			}
		}
		// Extra interpreters follow those of the objects and have no time entry; the methods below
		// tell them apart by an index from objects.size() on.
		for (Interpreter* interpreter : this->extraInterpreters)
		{
			interpreters.add(interpreter);
		}
		updateConsistentMapState(objects, interpreters, times);
		// Finishing repeats while scripts still report work. The limit stops scripts that keep
		// triggering each other.
		int steps = 1;
		while (finishConsistentMapState(objects, interpreters, times))
		{
			++steps;
			if (steps >= maxFinishingSteps)
			{
				dlog::debugf(logTag, "Map::finishConsistentMapState() was run all %d times!", maxFinishingSteps);
				break;
			}
		}
	}

	// Splits the frame between objects and interpreters. In each pass an object takes what it
	// needs, its interpreter is offered the remainder, and what is left goes into the next pass.
	// With a time of 0.5, an object that uses 0.25 leaves 0.25; if its interpreter uses that, the
	// object has been updated by 0.25 twice, so its updates add up to the full 0.5. Time that
	// nobody takes stays in times for finishConsistentMapState.
	void Map::updateConsistentMapState(darray<MapObject*>& objects, darray<Interpreter*>& interpreters, darray<float>& times)
	{
		const int count = objects.size();
		darray<float> remaining;
		for (int pass = 1;; ++pass)
		{
			for (int i = 0; i < count; ++i)
			{
				if (times[i] > 0.0f)
				{
					objects[i]->advance(times[i]);
				}
				else
				{
					// advance is not called without time, so the old budget is cleared here;
					// otherwise it would look like unused time.
					objects[i]->timeBudget = 0.0f;
				}
			}
			remaining.clear();
			for (int i = 0; i < count; ++i)
			{
				remaining.add(objects[i]->timeBudget);
			}
			// No object used time in this pass, so the interpreters get the rest in
			// finishConsistentMapState. With no objects this returns in the first pass.
			if (sameTimes(remaining, times))
			{
				return;
			}
			for (int i = 0; i < count; ++i)
			{
				objects[i]->update(times[i] - remaining[i]);
			}
			for (Interpreter* interpreter : interpreters)
			{
				interpreter->executeImmediately();
			}
			for (int j = 0; j < count; ++j)
			{
				if (remaining[j] > 0.0f)
				{
					interpreters[j]->advance(remaining[j]);
				}
			}
			for (int i = 0; i < count; ++i)
			{
				times[i] = interpreters[i]->timeBudget;
			}
			for (int i = 0; i < count; ++i)
			{
				objects[i]->update(remaining[i] - times[i]);
			}
			// The limit ends a frame in which objects and scripts keep using small parts of the
			// time; the finishing step takes what remains.
			if (pass >= maxConsistencyPasses)
			{
				dlog::debugf(logTag, "Map::updateConsistentMapState() was run all %d times!", maxConsistencyPasses);
				return;
			}
		}
	}

	// Hands the leftover time to objects and interpreters and returns whether a script had work,
	// so that _update calls it again. times is zero afterwards, so repeated calls pass no further
	// time.
	bool Map::finishConsistentMapState(darray<MapObject*>& objects, darray<Interpreter*>& interpreters, darray<float>& times)
	{
		bool changed = false;
		const int count = objects.size();
		for (int i = count; i < interpreters.size(); ++i)
		{
			if (interpreters[i]->executing || interpreters[i]->executeImmediately())
			{
				changed = true;
			}
		}
		for (int j = 0; j < count; ++j)
		{
			objects[j]->update(times[j]);
			Interpreter* interpreter = interpreters[j];
			// The tests stop at the first true one: executeImmediately is tried only when advance
			// reported nothing and nothing is executing. Each object's interpreter gets its turn,
			// whatever the earlier ones reported.
			if (interpreter->executing || interpreter->advance(times[j]) || interpreter->executing || interpreter->executeImmediately())
			{
				changed = true;
			}
			times[j] = 0.0f;
		}
		for (MapObject* mapObject : objects)
		{
			// A step of zero lets the object take up what a script has just changed, such as the
			// start of a movement, before the frame ends.
			mapObject->advance(0.0f);
			mapObject->update(0.0f);
		}
		return changed;
	}

	// Must run outside _update, which holds plain pointers to the objects and their interpreters.
	// The loop uses a copy, since removeMapObject shortens the list.
	void Map::destroyQueuedMapObjects()
	{
		for (MapObject* mapObject : darray<MapObject*>(this->mapObjects))
		{
			if (mapObject->destructionQueued)
			{
				this->removeMapObject(mapObject);
				this->_releaseMapObject(mapObject);
				delete mapObject;
			}
		}
	}

	void Map::_releaseMapObject(MapObject* mapObject)
	{
		for (MapObject* other : this->mapObjects)
		{
			// An object that loses its owner becomes its own top object, so isAwake then reads its
			// own flag.
			if (other->owner == mapObject)
			{
				other->owner = nullptr;
			}
		}
		this->removeMapObjectFromGroup(mapObject);
	}

	// Takes ownership: reset deletes the object. The id is the lookup key, so it must not change
	// while the object is on the map. A taken id throws before anything has changed.
	void Map::addMapObject(MapObject* mapObject)
	{
		if (this->mapObjectsByName.contains(mapObject->id))
		{
			throw vessaui::_ObjectExistsException("MapObject", mapObject->id, this->name, "GameMap", 360);
		}
		this->mapObjects.add(mapObject);
		this->mapObjectsByName[mapObject->id] = mapObject;
		this->_adopt(mapObject);
		if (dynamic_cast<Interactable*>(mapObject) != nullptr)
		{
			this->interactables.add(mapObject);
		}
	}

	// Takes the object off the map without deleting it, so the caller owns it afterwards. Other
	// objects keep their owner pointer to it; _releaseMapObject clears those.
	void Map::removeMapObject(MapObject* mapObject)
	{
		auto entry = this->mapObjectsByName.find(mapObject->id);
		// Another object under the same id is not this one.
		if (entry == this->mapObjectsByName.end() || entry->second != mapObject)
		{
			throw vessaui::_ObjectNotExistsException("MapObject", mapObject->id, this->name, "GameMap", 376);
		}
		this->removeMapObjectFromGroup(mapObject);
		removeFirst(this->mapObjects, mapObject);
		this->mapObjectsByName.erase(entry);
		removeFirst(this->interactables, mapObject);
		// Whoever removes it may delete it: the temporary state and the views let go now.
		this->_releasing(mapObject);
		mapObject->_setMap(nullptr);
	}

	// Moves the object from its old group to the given one. Null makes a new group, while a group
	// passed in must already be in mapObjectGroups. An old group left empty is deleted, so
	// pointers to it become invalid.
	bool Map::addMapObjectToGroup(MapObject* mapObject, MapObjectGroup* group)
	{
		if (group != nullptr && group->mapObjects.has(mapObject))
		{
			return false;
		}
		if (group == nullptr)
		{
			group = new MapObjectGroup();
			this->mapObjectGroups.add(group);
		}
		// A group made above stays: the object is not in it, so removing the object cannot empty it.
		this->removeMapObjectFromGroup(mapObject);
		group->mapObjects.add(mapObject);
		this->groupsByMapObject[mapObject] = group;
		return true;
	}

	bool Map::removeMapObjectFromGroup(MapObject* mapObject)
	{
		MapObjectGroup* group = this->getMapObjectGroup(mapObject);
		if (group == nullptr)
		{
			return false;
		}
		removeFirst(group->mapObjects, mapObject);
		this->groupsByMapObject.erase(mapObject);
		if (group->mapObjects.size() == 0)
		{
			removeFirst(this->mapObjectGroups, group);
			delete group;
		}
		return true;
	}

	MapObjectGroup* Map::getMapObjectGroup(MapObject* mapObject) const
	{
		auto entry = this->groupsByMapObject.find(mapObject);
		if (entry != this->groupsByMapObject.end())
		{
			return entry->second;
		}
		// The table may lack an object that was put into a group's list directly, so the lists are
		// searched as well.
		for (MapObjectGroup* group : this->mapObjectGroups)
		{
			if (group->mapObjects.has(mapObject))
			{
				return group;
			}
		}
		return nullptr;
	}

	// The map owns the variable from here on; its name is the lookup key and must stay unchanged.
	void Map::addVariable(Variable* variable)
	{
		if (this->variablesByName.contains(variable->name))
		{
			throw vessaui::_ObjectExistsException("Variable", variable->name, this->name, "GameMap", 316);
		}
		this->variables.add(variable);
		this->variablesByName[variable->name] = variable;
	}

	void Map::removeVariable(Variable* variable)
	{
		auto entry = this->variablesByName.find(variable->name);
		if (entry == this->variablesByName.end())
		{
			throw vessaui::_ObjectNotExistsException("Variable", variable->name, this->name, "GameMap", 327);
		}
		// The entry found by name leaves both the list and the table, so they stay in step. It is
		// not deleted.
		removeFirst(this->variables, entry->second);
		this->variablesByName.erase(entry);
	}

	Variable* Map::getVariable(const dstr& variableName) const
	{
		auto entry = this->variablesByName.find(variableName);
		return entry != this->variablesByName.end() ? entry->second : nullptr;
	}

	MapObject* Map::getMapObject(const dstr& id) const
	{
		auto entry = this->mapObjectsByName.find(id);
		return entry != this->mapObjectsByName.end() ? entry->second : nullptr;
	}

	MapLayer* Map::getMapLayer(const dstr& layerName) const
	{
		auto entry = this->mapLayersByName.find(layerName);
		return entry != this->mapLayersByName.end() ? entry->second : nullptr;
	}

	// A null layer finds the objects without a layer.
	darray<MapObject*> Map::findMapLayerMapObjects(MapLayer* layer) const
	{
		darray<MapObject*> result;
		for (MapObject* mapObject : this->mapObjects)
		{
			if (mapObject->mapLayer == layer)
			{
				result.add(mapObject);
			}
		}
		return result;
	}

	void Map::_throwInvalidCast(const dstr& id) const
	{
		throw _InvalidMapObjectTypeCast("tarvos::game::MapObject", id, this->name);
	}

	mvec2 Map::getMapOffset() const
	{
		return this->owner != nullptr ? this->owner->getMapOffset() : mvec2();
	}

	void Map::playSound(const dstr& name)
	{
		if (sonra::manager != nullptr)
		{
			sonra::manager->play(name, 0.0f, false, 1.0f);
		}
	}

	void Map::_releasing(MapObject* mapObject)
	{
		if (this->owner != nullptr)
		{
			this->owner->_releasing(this, mapObject);
		}
	}

	void Map::_adopt(MapObject* mapObject)
	{
		mapObject->_setMap(this);
	}

	void Map::_adopt(MapLayer* layer)
	{
		layer->_setMap(this);
	}

	dstr Map::getScriptFolder() const
	{
		// A map read from no folder has no scripts, whatever the data path; an empty data path is the
		// working folder (joining would make the map's path absolute).
		if (this->filepath == "" || dataManager == nullptr || dataManager->getPath() == "")
		{
			return this->filepath;
		}
		return dorvik::Dir::joinPath(dataManager->getPath(), this->filepath);
	}

	dstr Map::getLuaName() const
	{
		// "Old Mill.v2" becomes "Old_Mill_v2". Names that differ only in these characters share
		// one environment name.
		return this->name.replace(" ", "_").replace(".", "_");
	}

	data::MapObject* Map::findMapObjectData(const dstr& typeKey, const dstr& name) const
	{
		return findDefinedMapObject(typeKey, name);
	}

	data::FrameAnimation* Map::findFrameAnimationData(const dstr& name) const
	{
		return findDefinedFrameAnimation(name);
	}

	data::ParticleAnimation* Map::findParticleAnimationData(const dstr& name) const
	{
		return findDefinedParticleAnimation(name);
	}

	// Static, so that an object without a map can look up definitions too.
	data::MapObject* Map::findDefinedMapObject(const dstr& typeKey, const dstr& name)
	{
		return dataManager != nullptr ? dataManager->findTypedMapObject(typeKey, name) : nullptr;
	}

	data::FrameAnimation* Map::findDefinedFrameAnimation(const dstr& name)
	{
		return dataManager != nullptr ? dataManager->findFrameAnimation(name) : nullptr;
	}

	data::ParticleAnimation* Map::findDefinedParticleAnimation(const dstr& name)
	{
		return dataManager != nullptr ? dataManager->findParticleAnimation(name) : nullptr;
	}

	// The inverse of getDerivedPoint: the offset goes first because it was added last. The scale
	// must not be zero.
	mvec2 Map::transformToLocalSpace(const mvec2& point) const
	{
		mvec2 result = point - this->getMapOffset();
		if (this->scale != 1.0f)
		{
			result = (result - this->pivot) * (1.0f / this->scale) + this->pivot;
		}
		return result;
	}

	mvec2 Map::getDerivedPoint(const mvec2& point) const
	{
		mvec2 result = point;
		if (this->scale != 1.0f)
		{
			// With pivot 910 and scale 2, x = 1000 becomes (1000 - 910) * 2 + 910 = 1090. The
			// offset is added afterwards and is not scaled.
			result = (result - this->pivot) * this->scale + this->pivot;
		}
		return result + this->getMapOffset();
	}

	// Start and target need not be nodes of the graph: missing ones are added for the search and
	// removed before returning. The target is added second, so it may be joined to the temporary
	// start node.
	ludra::pather::Path* Map::findPath(const ludra::Position2& start, const ludra::Position2& target)
	{
		darray<ludra::pather::Graph::Node*> created;
		ludra::pather::Graph::Node* startNode = nodeFor(this->graph, start, created);
		ludra::pather::Graph::Node* targetNode = (target == start ? startNode : nodeFor(this->graph, target, created));
		ludra::pather::Path* path = this->graph->findPath(startNode, targetNode);
		for (ludra::pather::Graph::Node* node : created)
		{
			this->graph->removeNode(node);
		}
		return path;
	}
} // namespace tarvos::game
