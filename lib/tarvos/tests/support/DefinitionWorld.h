#pragma once

#include <memory>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "support/TempDir.h"
#include "tarvos/DataManager.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapOwner.h"

namespace ludra::pather
{
	class Path;
}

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
		class MapObject;
	}
} // namespace tarvos

namespace tarvos::test
{
	// The definitions of map objects, interactables and animations, written as ".svx" data files into a
	// fresh folder and loaded through the game-system base's array loader into the framework's data
	// manager (tarvos::dataManager while the world lives). map() is a map whose path search and whose
	// owner's hover and selection are test doubles: set hovered, selected and nextPath; an object answers through it once _setMap points it
	// there (the map does not own it). One at a time; everything is put back when it goes.
	//
	// Frame animations: "idle" (4 frames in 1 s, base "cook_idle"), "idle_twice" (2 frames in 0.5 s,
	// 2 loops), "idle_alt", "walk" (6 frames in 0.6 s, base "cook_walk"), "wave" (base "cook_wave", no
	// direction), "still" (0 frames, base "statue"). Particle animations: "steam", "dust".
	// Map objects: "cook" (base "cook", 40 x 60, offsetZ 10, idle "idle", move "walk" and "dust", idle
	// particles "steam"), "crate" (base "crate", 31 x 21, no animations), "runner" (speed 0.5, eight
	// directions). Interactables: "door" (sound "creak"), "hatch" (no sound).
	class DefinitionWorld
	{
	public:
		DefinitionWorld();
		~DefinitionWorld();
		DefinitionWorld(const DefinitionWorld&) = delete;
		DefinitionWorld& operator=(const DefinitionWorld&) = delete;

		data::MapObject* mapObject(const dstr& name) const;
		data::Interactable* interactable(const dstr& name) const;
		data::FrameAnimation* frameAnimation(const dstr& name) const;
		data::ParticleAnimation* particleAnimation(const dstr& name) const;
		game::Map* map() const { return this->worldMap.get(); }

		static game::MapObject* hovered;
		static game::MapObject* selected;
		// Handed out (and cleared) by the next path search; the searches are written down as "x,y>x,y".
		static ludra::pather::Path* nextPath;
		static darray<dstr> pathSearches;

	private:
		// Hands out nextPath and writes the search down.
		class PathMap : public game::Map
		{
		public:
			ludra::pather::Path* findPath(const ludra::Position2& start, const ludra::Position2& target) override;
		};
		// Answers hovered and selected; the map is at (0, 0) and nobody listens for objects going.
		class Owner : public game::MapOwner
		{
		public:
			mvec2 getMapOffset() const override { return mvec2(); }
			game::MapObject* getHoveredObject() const override { return hovered; }
			game::MapObject* getSelectedObject() const override { return selected; }
			void _releasing(game::Map*, game::MapObject*) override {}
		};

		Owner owner;
		std::unique_ptr<game::Map> worldMap;
		support::TempDir folder;
		// The framework's data manager while the world lives; its data path is the test's folder.
		DataManager definitions{"", "database"};
		DataManager* previousDataManager = nullptr;
	};
} // namespace tarvos::test
