/*
 * Loads the level framework's definitions and maps from folders, owns them and finds them by name.
 * A load runs in a fixed order: the base data, the four definition lists, the index by type, the
 * maps, and last a Lua table for each map's Lua name, a step that can still throw a map out.
 * Lookups are linear searches and return pointers that stay owned here. The Lua tables belong to
 * the Lua state instead, so a list in its registry tells a later load which globals were made for
 * maps.
 */
#include "tarvos/DataManager.h"

#include "bindra/State.h"
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace tarvos
{
	namespace
	{
		// The base loader's tag: the map warnings belong with its "Loading:" lines.
		const char* const dataTag = "data";

		// The first match wins, so a second definition of the same name is never returned; null
		// entries are skipped.
		template <class T> T* findByName(const darray<T*>& definitions, const dstr& name)
		{
			for (T* definition : definitions)
			{
				if (definition != nullptr && definition->name == name)
				{
					return definition;
				}
			}
			return nullptr;
		}

		// The names of the map tables the data managers made on a Lua state, kept in its registry: they
		// belong to the state, so a second data manager on it (a data reload) finds them its own.
		const char* const mapEnvironmentsKey = "tarvos.DataManager.mapEnvironments";

		// Leaves the table on the Lua stack, one slot higher than before, for the caller to pop.
		// On first use lua_pushvalue doubles the new table, because lua_setfield takes the copy it
		// stores off the stack.
		void pushMapEnvironments(lua_State* state)
		{
			lua_getfield(state, LUA_REGISTRYINDEX, mapEnvironmentsKey);
			if (!lua_istable(state, -1))
			{
				lua_pop(state, 1);
				lua_newtable(state);
				lua_pushvalue(state, -1);
				lua_setfield(state, LUA_REGISTRYINDEX, mapEnvironmentsKey);
			}
		}

		// A name that was never marked reads as nil, which counts as false. The final pop of 2
		// takes off the value and the table under it, so the stack ends as deep as it began.
		bool isMapEnvironment(lua_State* state, const dstr& luaName)
		{
			pushMapEnvironments(state);
			lua_getfield(state, -1, luaName.c_str());
			const bool made = lua_toboolean(state, -1);
			lua_pop(state, 2);
			return made;
		}

		void markMapEnvironment(lua_State* state, const dstr& luaName)
		{
			pushMapEnvironments(state);
			lua_pushboolean(state, 1);
			lua_setfield(state, -2, luaName.c_str());
			lua_pop(state, 1);
		}

		template <class T> void deleteAll(darray<T*>& objects)
		{
			for (T* object : objects)
			{
				delete object;
			}
			objects.clear();
		}

		// Cuts at the last dot: "town.svx" gives "town", "a.b.sv3" gives "a.b". A dot in first
		// place starts no extension, so ".town" stays whole.
		dstr withoutExtension(const dstr& filename)
		{
			const size_t dot = filename.rfind('.');
			return (dot != std::string::npos && dot > 0) ? filename.subString(0, (int)dot) : filename;
		}
	} // namespace

	const char* const DataManager::typeMapObject = "MapObject";
	const char* const DataManager::typeInteractable = "Interactable";

	DataManager::DataManager(const dstr& path, const dstr& databasePath) : ludra::DataManager(path, databasePath) {}

	DataManager::~DataManager()
	{
		deleteAll(this->frameAnimations);
		deleteAll(this->particleAnimations);
		deleteAll(this->mapObjects);
		deleteAll(this->interactables);
		deleteAll(this->maps);
		// These lists hold the same pointers as the ones deleted above, so they are only emptied.
		this->typedMapObjects.clear();
	}

	// Returns false only when the base load fails, and then reads nothing more. A map that cannot
	// be read costs a warning and is left out; the load goes on.
	bool DataManager::load()
	{
		if (!ludra::DataManager::load())
		{
			return false;
		}
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "frame_animations"), this->frameAnimations);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "particle_animations"), this->particleAnimations);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "map_objects"), this->mapObjects);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "interactables"), this->interactables);
		// Needs both definition lists filled, so it comes after them.
		this->indexMapObjects();
		this->_loadMaps();
		this->_createMapEnvironments();
		return true;
	}

	void DataManager::indexMapObjects()
	{
		this->typedMapObjects[typeMapObject] = this->mapObjects;
		darray<data::MapObject*> interactables;
		// Copied one by one, since an array of Interactable pointers is not an array of MapObject
		// pointers. An interactable added later is found by type only after another call.
		for (data::Interactable* definition : this->interactables)
		{
			interactables.add(definition);
		}
		this->typedMapObjects[typeInteractable] = interactables;
	}

	void DataManager::_loadMaps()
	{
		const dstr folder = dorvik::Dir::joinPath(this->path, this->mapsPath);
		if (!dorvik::ResourceDir::exists(folder))
		{
			return;
		}
		const darray<dstr> directories = dorvik::ResourceDir::directories(folder).sorted();
		// One subdirectory is enough to choose the layout with a directory per map; files lying
		// next to it are then not looked at.
		if (directories.size() > 0)
		{
			this->useSeparateMapDirectories = true;
			for (const dstr& directory : directories)
			{
				const dstr filepath = dorvik::Dir::joinPath(this->mapsPath, directory);
				this->_loadMap(dorvik::Dir::joinPath(filepath, "map"), directory, filepath,
				               dorvik::format("Map directory '%s' does not have a map definition!", directory.c_str()));
			}
			return;
		}
		this->useSeparateMapDirectories = false;
		const darray<dstr> files = dorvik::ResourceDir::files(folder).sorted();
		darray<dstr> taken;
		for (const dstr& file : files)
		{
			const dstr mapName = withoutExtension(file);
			// "a.sv3" and "a.svx" are one map: the loader reads the binary form whichever file is listed.
			if (taken.has(mapName))
			{
				dlog::warnf(dataTag, "Map '%s' was already loaded, '%s' is skipped!", mapName.c_str(), file.c_str());
				continue;
			}
			// _loadMap returns nothing, so the list's growth shows whether it succeeded. After a
			// failure the name stays free, and a second file of the same name gets its own try.
			const int before = this->maps.size();
			this->_loadMap(dorvik::Dir::joinPath(this->mapsPath, mapName), mapName, this->mapsPath,
			               dorvik::format("Map '%s' could not be loaded!", file.c_str()));
			if (this->maps.size() > before)
			{
				taken.add(mapName);
			}
		}
	}

	void DataManager::_loadMap(const dstr& name, const dstr& mapName, const dstr& filepath, const dstr& failure)
	{
		strova::Serializable* object = nullptr;
		if (!this->_loadObject(name, &object) || object == nullptr)
		{
			dlog::warn(dataTag, failure);
			return;
		}
		// The loader hands over an object of whatever class the file holds; one that is no map is
		// deleted here, as nobody else owns it.
		game::Map* map = dynamic_cast<game::Map*>(object);
		if (map == nullptr)
		{
			dlog::warnf(dataTag, "Map '%s' holds a '%s' instead of a map!", mapName.c_str(), object->getClassName().c_str());
			delete object;
			return;
		}
		// The name comes from the directory or file, whatever name the loaded object carried.
		map->name = mapName;
		map->filepath = filepath;
		this->maps.add(map);
	}

	void DataManager::_createMapEnvironments()
	{
		if (bindra::L == nullptr)
		{
			return;
		}
		// Which map claimed a Lua name first in this load.
		dmap<dstr, dstr> claimed;
		// Walks a copy, because a refused map is removed from the list inside the loop.
		for (game::Map* map : darray<game::Map*>(this->maps))
		{
			const dstr luaName = map->getLuaName();
			auto claim = claimed.find(luaName);
			// Maps with the same Lua name all stay loaded and share the one table; the first in
			// list order is the one the warning names.
			if (claim != claimed.end())
			{
				if (claim->second != map->name)
				{
					dlog::warnf(logTag, "Map '%s' shares its Lua table '%s' with map '%s'!", map->name.c_str(), luaName.c_str(),
					            claim->second.c_str());
				}
				continue;
			}
			lua_getglobal(bindra::L, luaName.c_str());
			// A nil global is free to take. A table counts as ours only if it was marked, so a
			// library's table is refused although it is a table too.
			const bool free = lua_isnil(bindra::L, -1);
			const bool ours = (lua_istable(bindra::L, -1) && isMapEnvironment(bindra::L, luaName));
			lua_pop(bindra::L, 1);
			// A map named "string" or "tarvos" would replace that global for the whole program.
			if ((!free && !ours) || luaName.empty())
			{
				dlog::errorf(logTag, "Map '%s' is skipped, its Lua table '%s' would replace an existing global!", map->name.c_str(),
				             luaName.c_str());
				this->maps.remove(map);
				delete map;
				continue;
			}
			// A table an earlier load made (also by another data manager: a reload) is the map's already.
			if (free)
			{
				bindra::createEnvironment(luaName);
				markMapEnvironment(bindra::L, luaName);
			}
			claimed[luaName] = map->name;
		}
	}

	data::FrameAnimation* DataManager::findFrameAnimation(const dstr& name) const
	{
		return findByName(this->frameAnimations, name);
	}

	data::ParticleAnimation* DataManager::findParticleAnimation(const dstr& name) const
	{
		return findByName(this->particleAnimations, name);
	}

	data::MapObject* DataManager::findMapObject(const dstr& name) const
	{
		return findByName(this->mapObjects, name);
	}

	data::Interactable* DataManager::findInteractable(const dstr& name) const
	{
		return findByName(this->interactables, name);
	}

	game::Map* DataManager::findMap(const dstr& name) const
	{
		return findByName(this->maps, name);
	}

	data::MapObject* DataManager::findTypedMapObject(const dstr& typeKey, const dstr& name) const
	{
		// Uses find, as operator[] would insert an empty list for an unknown key and cannot be
		// called on a const map.
		auto entry = this->typedMapObjects.find(typeKey);
		if (entry == this->typedMapObjects.end())
		{
			return nullptr;
		}
		return findByName(entry->second, name);
	}
} // namespace tarvos
