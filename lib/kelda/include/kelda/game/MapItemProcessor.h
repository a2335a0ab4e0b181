#pragma once

#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/MapItemBase.h"

namespace kelda::game
{
	class Item;

	// A station the game state puts an item into; it processes it into another item, which the player
	// collects (into a stock station with room, else the inventory), and burns it when left too long.
	class MapItemProcessor : public MapItemBase
	{
	public:
		// One value for every processor; the game sets them before the Lua classes are declared.
		static float startDisplayDelayTime;
		static float combineDisplayDelayTime;

		// Not owned, not saved: the same definition as data.
		data::MapItemProcessor* mapItemProcessorData = nullptr;
		// Owned: the input being processed.
		Item* item = nullptr;
		// Owned until handed to the game state or deleted by collection.
		Item* processedItem = nullptr;
		float currentProcessTime = 0.0f;
		float currentOverprocessTime = 0.0f;

		MapItemProcessor() = default;
		~MapItemProcessor() override;

		dstr getClassName() const override { return "kelda::game::MapItemProcessor"; }
		dstr getTypeName() const override { return "kelda::game::MapItemProcessor"; }
		darray<strova::Variable*> getVariables() override;
		void update(float timeDelta) override;
		void _resolveDataObject() override;
		bool canActivate() const override;
		dstr getLuaClassName() const override { return "kelda.game.MapItemProcessor"; }
		dstr getLuaMetatableName() const override { return "kelda.game.MapItemProcessor.__class_metatable"; }
		dstr getImageName() const override;

		bool isProcessing() const override { return this->item != nullptr && !this->isProcessed(); }
		bool isAvailable() const override;
		bool isProcessed() const override;
		bool isOverprocessed() const override;
		bool canProcess() const override;
		float getProcessTime() const override { return this->currentProcessTime; }
		float getOverprocessTime() const override { return this->currentOverprocessTime; }
		ExecuteResult checkExecute() const override;
		bool execute() override;
		// Deletes the input; the processed item is let go without deleting (the game state has it by then).
		void reset() override;
		darray<dstr> getUsedItemNames() const override;

		darray<data::MapItemProcessor::Definition*> getDefinitions() const;
		darray<dstr> getProcessableItemNames() const;
		// Takes the item over when it accepts it.
		bool _findDefinition(Item* input);
		// Into a stock station of the processed item with room; false when none has room.
		bool _collectProcessedItem();

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
	};
} // namespace kelda::game
