#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "ludra/DataManager.h"

namespace tarvos
{
	namespace data
	{
		class FrameAnimation;
		class Interactable;
		class MapObject;
		class ParticleAnimation;
	} // namespace data
	namespace game
	{
		class Map;
	}

	// Loads and owns the read-only things a level is built from: the animation, map-object and
	// interactable definitions and the maps, each looked up by name (the first of a name wins).
	class DataManager : public ludra::DataManager
	{
	public:
		// Type keys of the typed definition table and the map-object factories.
		static const char* const typeMapObject;
		static const char* const typeInteractable;

		// Not owned: the pointers of the tables below, by type key.
		dmap<dstr, darray<data::MapObject*>> typedMapObjects;
		// Owned.
		darray<data::FrameAnimation*> frameAnimations;
		darray<data::ParticleAnimation*> particleAnimations;
		darray<data::MapObject*> mapObjects;
		darray<data::Interactable*> interactables;
		darray<game::Map*> maps;
		// Relative to the data path.
		dstr mapsPath = "maps";
		// Set by load: whether the maps folder holds one folder per map.
		bool useSeparateMapDirectories = false;

		DataManager(const dstr& path, const dstr& databasePath);
		~DataManager() override;

		dstr getLuaClassName() const override { return "tarvos.DataManager"; }
		dstr getLuaMetatableName() const override { return "tarvos.DataManager.__class_metatable"; }

		// Appends to the tables: a second call loads a second copy of everything.
		bool load() override;
		// Lists the map-object and interactable tables under their type keys; again after changing them.
		void indexMapObjects();

		data::FrameAnimation* findFrameAnimation(const dstr& name) const;
		data::ParticleAnimation* findParticleAnimation(const dstr& name) const;
		data::MapObject* findMapObject(const dstr& name) const;
		data::Interactable* findInteractable(const dstr& name) const;
		game::Map* findMap(const dstr& name) const;
		data::MapObject* findTypedMapObject(const dstr& typeKey, const dstr& name) const;
		dstr getMapsPath() const { return this->mapsPath; }

		// Opens the Lua class "tarvos.DataManager".
		static void _registerLuaMethods();

	protected:
		void _loadMaps();
		void _loadMap(const dstr& name, const dstr& mapName, const dstr& filepath, const dstr& failure);
		void _createMapEnvironments();
	};
} // namespace tarvos
