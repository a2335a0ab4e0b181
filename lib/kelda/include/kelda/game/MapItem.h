#pragma once

#include "kelda/data/MapItem.h"
#include "kelda/game/MapItemBase.h"

namespace kelda::game
{
	// A station that hands out one item from a limited or unlimited stock, possibly cooking it first.
	class MapItem : public MapItemBase
	{
	public:
		// Not owned, not saved: the same definition as data.
		data::MapItem* mapItemData = nullptr;
		// Meaningful only with a stock limit.
		int stockCount = 0;
		bool processing = false;
		float currentProcessTime = 0.0f;
		float currentOverprocessTime = 0.0f;

		MapItem() = default;
		~MapItem() override;

		dstr getClassName() const override { return "kelda::game::MapItem"; }
		dstr getTypeName() const override { return "kelda::game::MapItem"; }
		darray<strova::Variable*> getVariables() override;
		void update(float timeDelta) override;
		void _resetFromData() override;
		// By dataName through the data manager, then _updateReferences.
		void _resolveDataObject() override;
		bool canActivate() const override;
		dstr getLuaClassName() const override { return "kelda.game.MapItem"; }
		dstr getLuaMetatableName() const override { return "kelda.game.MapItem.__class_metatable"; }
		dstr getImageName() const override;

		bool isProcessing() const override { return this->processing; }
		bool isAvailable() const override;
		bool canProcess() const override { return this->getProcessTime() > 0.0f && !this->isProcessing(); }
		float getProcessTime() const override { return this->currentProcessTime; }
		float getOverprocessTime() const override { return this->currentOverprocessTime; }
		ExecuteResult checkExecute() const override;
		bool execute() override;
		// Also takes one from a limited stock.
		void reset() override;
		darray<dstr> getUsedItemNames() const override { return {this->getItemName()}; }

		dstr getItemName() const;
		int getMaxStockCount() const;
		// Held within 0 and the stock limit (0 without one).
		void setStockCount(int value);
		// Starts cooking without sound or executing flag; false when it cannot.
		bool startProcessing();

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
	};
} // namespace kelda::game
