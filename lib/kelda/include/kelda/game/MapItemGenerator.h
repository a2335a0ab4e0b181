#pragma once

#include "kelda/data/MapItemGenerator.h"
#include "kelda/game/MapItemBase.h"

namespace kelda::game
{
	class MapItem;

	// A counter that restocks every stock station of the items it generates, one item each, then cools
	// down; one whose cooldown image is its image keeps generating while the player stands at it.
	class MapItemGenerator : public MapItemBase
	{
	public:
		static float startDisplayDelayTime;

		// Not owned, not saved: the same definition as data.
		data::MapItemGenerator* mapItemGeneratorData = nullptr;

		MapItemGenerator() = default;
		~MapItemGenerator() override;

		dstr getClassName() const override { return "kelda::game::MapItemGenerator"; }
		dstr getTypeName() const override { return "kelda::game::MapItemGenerator"; }
		void _resolveDataObject() override;
		dstr getLuaClassName() const override { return "kelda.game.MapItemGenerator"; }
		dstr getLuaMetatableName() const override { return "kelda.game.MapItemGenerator.__class_metatable"; }

		bool isProcessing() const override { return false; }
		bool isAvailable() const override { return false; }
		bool isContinuous() const override;
		ExecuteResult checkExecute() const override;
		bool execute() override;
		// One generation: an item into every target with room, then the cooldown when any was filled.
		void reset() override;
		darray<dstr> getUsedItemNames() const override;

		darray<MapItem*> _findStockableMapItems() const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
	};
} // namespace kelda::game
