#pragma once

#include "dorvik/Array.h"
#include "kelda/game/LevelOwner.h"
#include "kelda/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/MapOwner.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	// A level map for objects the test owns: an object placed on it with _setMap (it does not own that
	// object) builds and groups its own objects here, which the map owns. Its owner stands in for the
	// temporary state's pointers (hovered, pushed, selected) and drops them as the game would. Its objects'
	// definitions are the data double's; while it lives the "MapObject" factory makes a plain map object
	// bound to its definition.
	class FakeLevelMap : public game::Map
	{
	public:
		tarvos::game::MapObject* hovered = nullptr;
		tarvos::game::MapObject* pushed = nullptr;
		tarvos::game::MapObject* selected = nullptr;

		FakeLevelMap();
		~FakeLevelMap() override;
		FakeLevelMap(const FakeLevelMap&) = delete;
		FakeLevelMap& operator=(const FakeLevelMap&) = delete;

		// The other objects of the map in the group of member.
		darray<tarvos::game::MapObject*> groupOf(tarvos::game::MapObject* member) const;
		tarvos::data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const override;

	private:
		class Owner : public tarvos::game::MapOwner, public game::LevelOwner
		{
		public:
			explicit Owner(FakeLevelMap* map) : map(map) {}
			mvec2 getMapOffset() const override { return mvec2(); }
			tarvos::game::MapObject* getHoveredObject() const override { return this->map->hovered; }
			tarvos::game::MapObject* getSelectedObject() const override { return this->map->selected; }
			void _releasing(tarvos::game::Map*, tarvos::game::MapObject*) override {}
			void queueScoreAnimation(tarvos::game::MapObject*, int, const dstr&) override {}
			void announceUpgradeBoosts(const darray<dstr>&) override {}
			void queueItemAnimation(game::Item*, const dstr&, tarvos::game::MapObject*, tarvos::game::MapObject*) override {}
			void forgetItem(game::Item*) override {}
			void releasePointer(tarvos::game::MapObject* object) override;
			void playSound(const dstr&) override {}

		private:
			FakeLevelMap* map;
		};

		Owner standIn{this};
		// What was installed before, put back when this map goes, so later tests see the real one.
		tarvos::MapObjectFactory savedFactory = nullptr;
	};
} // namespace kelda::test
