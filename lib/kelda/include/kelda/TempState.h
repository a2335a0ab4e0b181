#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "ludra/Position2.h"
#include "tarvos/TempState.h"

namespace kelda
{
	namespace game
	{
		class Item;
	}

	// The unsaved per-run state of a level: switches of the shop and the level start, the playlist of the
	// next map, the last currency gain, the selection restrictions, and the queues of flying scores and
	// items the model produces and the presentation consumes.
	class TempState : public tarvos::TempState
	{
	public:
		// One flying score, taken from its map object when queued.
		struct ScoreAnimation
		{
			// Not owned.
			tarvos::game::MapLayer* mapLayer = nullptr;
			ludra::Position2 mapSize;
			float x = 0.0f;
			float y = 0.0f;
			float width = 0.0f;
			float height = 0.0f;
			int value = 0;
			dstr name;
			// The score before the points were added.
			int previousScore = 0;

			ScoreAnimation() = default;
			ScoreAnimation(tarvos::game::MapObject* mapObject, int value, const dstr& name);
			// Layer and previous score do not count.
			bool operator==(const ScoreAnimation& other) const;
		};

		// One flying item; the pointers are not owned and become null when their object goes.
		struct ItemAnimation
		{
			game::Item* item = nullptr;
			dstr itemName;
			tarvos::game::MapObject* source = nullptr;
			tarvos::game::MapObject* target = nullptr;

			ItemAnimation() = default;
			ItemAnimation(const dstr& itemName, tarvos::game::MapObject* source, tarvos::game::MapObject* target);
			ItemAnimation(game::Item* item, tarvos::game::MapObject* source, tarvos::game::MapObject* target);
			// The same item, source and target; the name does not count.
			bool operator==(const ItemAnimation& other) const;
		};

		bool skipLevelStartScript = false;
		// Set when a level was taken up from a save: the game scene's set-up runs the level's init scripts
		// again (their state is in the save, their hooks are not); cleared by clear().
		bool resumingSave = false;
		bool shopOnly = false;
		int lastCurrencyGain = 0;
		dstr nextMapPlaylistName;
		bool itemsOnlySelectable = false;
		bool upgradablesOnlySelectable = false;
		bool savingAllowed = false;
		darray<ScoreAnimation> scoreAnimations;
		darray<ItemAnimation> itemAnimations;
		darray<dstr> newUpgradeBoostNames;

		TempState();
		~TempState() override;
		TempState(const TempState&) = delete;
		TempState& operator=(const TempState&) = delete;

		dstr getLuaClassName() const override { return "kelda.TempState"; }
		dstr getLuaMetatableName() const override { return "kelda.TempState.__class_metatable"; }

		// The framework's clear, the restrictions and the three queues; the level switches, the playlist,
		// the currency gain, savingAllowed and the map offset stay.
		void clear() override;
		// The framework's candidates narrowed by the restrictions; upgradables only with a script of their own.
		darray<tarvos::game::MapObject*> getSelectableObjects() override;

		void addScoreAnimation(const ScoreAnimation& animation) { this->scoreAnimations.add(animation); }
		// Every equal record, from the framework's temporary state.
		static void removeScoreAnimation(const ScoreAnimation& animation);
		void addItemAnimation(const ItemAnimation& animation) { this->itemAnimations.add(animation); }
		// Every equal record.
		void removeItemAnimation(const ItemAnimation& animation);
		darray<ScoreAnimation> getScoreAnimations() const { return this->scoreAnimations; }
		darray<ItemAnimation> getItemAnimations() const { return this->itemAnimations; }
		bool hasScoreAnimations() const { return this->scoreAnimations.size() > 0; }
		bool hasItemAnimations() const { return this->itemAnimations.size() > 0; }

		// The records let go of an item or map object about to be deleted; a null object: all of the map's.
		void _forgetItem(game::Item* item);
		void _forgetMapObject(tarvos::game::MapObject* mapObject);
		// An object leaving the map stops being hovered, pushed or selected.
		void _releasePointer(tarvos::game::MapObject* mapObject);

		// Opens the Lua class "kelda.TempState".
		static void _registerLuaMethods();
	};

	// The framework's temporary state as the time-management one, or null.
	TempState* currentTempState();
} // namespace kelda
