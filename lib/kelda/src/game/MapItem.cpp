/*
 * Runs map objects that hand out one kind of item, with an optional stock and an optional cooking
 * phase. The base's prepareExecute asks checkExecute here whether work is possible; after an Ok,
 * execute either starts the processing or passes the object to the game state for capture. The
 * base's update advances processingTime, which this class reads to choose an image and to end the
 * processing when the item burns. A round closes with reset, which starts the cooldown and takes
 * one piece from the stock.
 */
#include "kelda/game/MapItem.h"

#include <algorithm>

#include "Registrar.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::MapItem", &MapItem::_create);
	} // namespace

	MapItem::~MapItem() = default;

	strova::Serializable* MapItem::_create()
	{
		return new MapItem();
	}

	darray<strova::Variable*> MapItem::getVariables()
	{
		darray<strova::Variable*> variables = MapItemBase::getVariables();
		variables.add(STROVA_VARIABLE(stockCount));
		variables.add(STROVA_VARIABLE(processing));
		variables.add(STROVA_VARIABLE(currentProcessTime));
		variables.add(STROVA_VARIABLE(currentOverprocessTime));
		return variables;
	}

	void MapItem::_setDefinition(tarvos::data::MapObject* definition)
	{
		// Null for a null definition and for one of another type, so readers of mapItemData test
		// it first.
		this->mapItemData = dynamic_cast<data::MapItem*>(definition);
		MapItemBase::_setDefinition(definition);
	}

	void MapItem::_resolveDataObject()
	{
		// A missing lookup or an unknown dataName leaves a null definition instead of the previous
		// one.
		this->_setDefinition(dataLookup != nullptr ? dataLookup->findMapItem(this->dataName) : nullptr);
		this->_updateReferences();
	}

	void MapItem::_resetFromData()
	{
		MapItemBase::_resetFromData();
		// The times become state of this object, listed in getVariables; without a definition both
		// are 0.
		this->currentProcessTime = this->mapItemData != nullptr ? this->mapItemData->processTime : 0.0f;
		this->currentOverprocessTime = this->mapItemData != nullptr ? this->mapItemData->overprocessTime : 0.0f;
	}

	dstr MapItem::getItemName() const
	{
		return this->mapItemData != nullptr ? this->mapItemData->itemName : dstr();
	}

	int MapItem::getMaxStockCount() const
	{
		return this->mapItemData != nullptr ? this->mapItemData->maxStockCount : 0;
	}

	void MapItem::setStockCount(int value)
	{
		// The inner max keeps the upper bound at 0 or more, because std::clamp is undefined when
		// the upper bound lies below the lower. Without a stock limit the count thus stays 0.
		this->stockCount = std::clamp(value, 0, std::max(this->getMaxStockCount(), 0));
	}

	bool MapItem::canActivate() const
	{
		if (!Interactable::canActivate())
		{
			return false;
		}
		// An activation script is enough on its own; without one, the item name must resolve to a
		// known item.
		if (this->activationScript != "")
		{
			return true;
		}
		return dataLookup != nullptr && dataLookup->findItem(this->getItemName()) != nullptr;
	}

	// Decides whether the base's timers may run. With a lock held or work under way, a raw item
	// goes on cooking, but one that has reached its process time stands still until the lock and
	// the executing flag are gone.
	bool MapItem::isAvailable() const
	{
		const GameState* state = currentGameState();
		if (state != nullptr && state->capturedMapItems.has(const_cast<MapItem*>(this)))
		{
			return false;
		}
		if (this->getProcessTime() <= 0.0f)
		{
			return true;
		}
		if (this->activationLocks <= 0 && !this->executing)
		{
			return true;
		}
		// A cooked item does not burn while the player is on the way to take it.
		return !this->isProcessed();
	}

	void MapItem::update(float timeDelta)
	{
		// Read before the base update, since only the step into the burnt state ends the
		// processing. getImageName relies on this: it tests isProcessing before isOverprocessed.
		const bool wasOverprocessed = this->isOverprocessed();
		MapItemBase::update(timeDelta);
		if (this->isProcessing() && !wasOverprocessed && this->isOverprocessed())
		{
			this->processing = false;
		}
	}

	MapItemBase::ExecuteResult MapItem::checkExecute() const
	{
		const float pt = this->getProcessTime();
		// A raw or burnt item has nothing to give, so the question here is whether processing can
		// start.
		if ((pt > 0.0f && !this->isProcessed()) || this->isOverprocessed())
		{
			return this->canProcess() ? ExecuteResult::Ok : ExecuteResult::Failed;
		}
		// A maximum of 0 means that no stock is kept, so the count does not matter then.
		if (this->getMaxStockCount() > 0 && this->stockCount <= 0)
		{
			return ExecuteResult::StockEmpty;
		}
		data::Item* item = dataLookup != nullptr ? dataLookup->findItem(this->getItemName()) : nullptr;
		if (item == nullptr)
		{
			return ExecuteResult::StockEmpty;
		}
		const GameState* state = currentGameState();
		if (state == nullptr)
		{
			return ExecuteResult::Failed;
		}
		if (state->finalItems.has(item))
		{
			return state->isInventoryFull() ? ExecuteResult::InventoryFull : ExecuteResult::Ok;
		}
		darray<data::Item*> chain = state->findReachableItems(item);
		// With nothing reachable, the item is still useful if it comes first in the recipe of
		// another available or final item.
		if (chain.size() == 0)
		{
			darray<data::Item*> starts = state->availableItems;
			starts.add(state->finalItems);
			for (const data::Item* candidate : starts)
			{
				if (candidate != item && candidate->recipe.size() > 0 && candidate->recipe[0] == item->name)
				{
					return ExecuteResult::Ok;
				}
			}
		}
		darray<data::Item*> finals;
		for (data::Item* entry : chain)
		{
			if (state->finalItems.has(entry))
			{
				finals.add(entry);
			}
		}
		if (finals.size() > 0)
		{
			if (state->isInventoryFull())
			{
				// A full inventory refuses the item that completes a final one. If the only final
				// has the recipe [a, b], b gives InventoryFull while a still gives Ok.
				for (const data::Item* final : finals)
				{
					if (final->recipe.size() > 0 && final->recipe[final->recipe.size() - 1] == item->name)
					{
						return ExecuteResult::InventoryFull;
					}
				}
			}
			return ExecuteResult::Ok;
		}
		// No final item is reachable, so look for a visible, free processor that accepts this item
		// or one from the chain. The item itself is added because a processor may take it
		// directly.
		chain.add(item);
		chain.removeDuplicates();
		const Map* map = dynamic_cast<const Map*>(state->map);
		if (map != nullptr)
		{
			for (const data::Item* entry : chain)
			{
				for (const MapItemProcessor* processor : map->mapItemProcessors)
				{
					if (processor->isVisible() && processor->mapItemProcessorData != nullptr &&
					    processor->mapItemProcessorData->findDefinition(entry->name) != nullptr && processor->canProcess())
					{
						return ExecuteResult::Ok;
					}
				}
			}
		}
		return ExecuteResult::StockEmpty;
	}

	bool MapItem::execute()
	{
		if (!MapItemBase::execute())
		{
			return false;
		}
		// Taken before the flag is set below, so that the start sound plays on a change to
		// processing and not on a repeat.
		const bool wasProcessing = this->isProcessing();
		if (this->canProcess())
		{
			this->processingTime = 0.0f;
			this->processing = true;
			if (this->mapItemData != nullptr && this->getProcessTime() > 0.0f && !wasProcessing && this->isProcessing())
			{
				_playSound(this->mapItemData->startProcessSoundName);
			}
		}
		else if (GameState* state = currentGameState())
		{
			state->captureMapItem(this);
		}
		return true;
	}

	// Starts the processing without the executing flag, the sounds or the capture that execute
	// involves.
	bool MapItem::startProcessing()
	{
		if (!this->canProcess())
		{
			return false;
		}
		this->processingTime = 0.0f;
		this->processing = true;
		return true;
	}

	void MapItem::reset()
	{
		MapItemBase::reset();
		this->processing = false;
		if (this->getMaxStockCount() > 0)
		{
			// Never below 0: a reset from a script at an empty stock takes nothing.
			this->stockCount = std::max(this->stockCount - 1, 0);
		}
	}

	dstr MapItem::getImageName() const
	{
		const data::MapItem* definition = this->mapItemData;
		if (definition != nullptr)
		{
			// The delay counts as empty too: a generator sets it when it fills an empty stock, so
			// the piece stays hidden while its animation is under way.
			if (this->cooldownTimer <= 0.0f && definition->maxStockCount > 0 && (this->stockCount == 0 || this->displayDelayTime > 0.0f))
			{
				return definition->emptyStockImageName;
			}
			const float pt = this->getProcessTime();
			const darray<dstr>& processingImages = definition->processingImageNames;
			if (pt > 0.0f && !this->isProcessed())
			{
				if (this->isProcessing())
				{
					const int n = processingImages.size();
					if (n > 0)
					{
						// Spreads the images evenly over the process time. With pt 4, 3 images and
						// processingTime 2, 2 / 4 * 3 = 1.5 gives index 1; the clamp keeps the
						// index inside the list.
						const int index = std::clamp((int)(this->processingTime / pt * n), 0, n - 1);
						return processingImages[index];
					}
				}
				else if (this->isOverprocessed())
				{
					const int m = definition->overprocessedImageNames.size();
					// One burnt image per 0.2 of processingTime beyond the burning point: 0.5 past
					// it gives index 2. After the last one, the first processing image returns
					// once the cooldown is over, and until then the base supplies the cooldown
					// image.
					const int index = (int)((this->processingTime - pt - this->getOverprocessTime()) / 0.2f);
					if (m > 0 && index >= 0 && index < m)
					{
						return definition->overprocessedImageNames[index];
					}
					if (processingImages.size() > 0 && this->cooldownTimer <= 0.0f)
					{
						return processingImages[0];
					}
				}
				else if (processingImages.size() > 0 && this->cooldownTimer <= 0.0f)
				{
					return processingImages[0];
				}
			}
		}
		return MapItemBase::getImageName();
	}
} // namespace kelda::game
