/*
 * Turns an input item into a processed one over time, as a stove would. _findDefinition accepts
 * the input, creates the result at once and sets the times; the base's timers then decide when it
 * is done or burnt. The pair of item and processedItem encodes the state: both set while an input
 * is held, and processedItem alone once it has burnt. A finished result leaves either through
 * execute, which hands the processor to the game state, or through _collectProcessedItem, which
 * puts it into the stock of a map item.
 */
#include "kelda/game/MapItemProcessor.h"

#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "strova/Variable.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::MapItemProcessor", &MapItemProcessor::_create);

		void rebindItem(Item* item)
		{
			if (item == nullptr)
			{
				return;
			}
			// An item whose name is no longer known is rebound to null.
			data::Item* definition = dataLookup != nullptr ? dataLookup->findItem(item->dataName) : nullptr;
			item->_rebindDataObject(definition);
		}
	} // namespace

	float MapItemProcessor::startDisplayDelayTime = 0.5f;
	float MapItemProcessor::combineDisplayDelayTime = 0.5f;

	MapItemProcessor::~MapItemProcessor()
	{
		// The same item at both places (a damaged save) is deleted once.
		if (this->processedItem == this->item)
		{
			this->processedItem = nullptr;
		}
		delete this->item;
		delete this->processedItem;
	}

	strova::Serializable* MapItemProcessor::_create()
	{
		return new MapItemProcessor();
	}

	darray<strova::Variable*> MapItemProcessor::getVariables()
	{
		darray<strova::Variable*> variables = MapItemBase::getVariables();
		// Both items are listed as owned, in line with the destructor, which deletes them.
		variables.add(STROVA_OWNED(item));
		variables.add(STROVA_OWNED(processedItem));
		variables.add(STROVA_VARIABLE(currentProcessTime));
		variables.add(STROVA_VARIABLE(currentOverprocessTime));
		return variables;
	}

	void MapItemProcessor::_setDefinition(tarvos::data::MapObject* definition)
	{
		this->mapItemProcessorData = dynamic_cast<data::MapItemProcessor*>(definition);
		MapItemBase::_setDefinition(definition);
	}

	void MapItemProcessor::_resolveDataObject()
	{
		this->_setDefinition(dataLookup != nullptr ? dataLookup->findMapItemProcessor(this->dataName) : nullptr);
		this->_updateReferences();
		// Has to come before the rebinding, or an item held at both places would be rebound twice.
		if (this->processedItem == this->item)
		{
			this->processedItem = nullptr;
		}
		rebindItem(this->item);
		rebindItem(this->processedItem);
	}

	bool MapItemProcessor::isProcessed() const
	{
		// Progress alone does not count: without an input there is nothing to take, whatever the
		// timer says.
		return this->item != nullptr && MapItemBase::isProcessed();
	}

	bool MapItemProcessor::isOverprocessed() const
	{
		// After burning, update has deleted the input, so the remaining processedItem marks the
		// state independently of the timers.
		if (this->item == nullptr && this->processedItem != nullptr)
		{
			return true;
		}
		return MapItemBase::isOverprocessed();
	}

	// A burnt processor accepts new input as soon as its cooldown is over, because its item is
	// already null.
	bool MapItemProcessor::canProcess() const
	{
		return this->item == nullptr && this->cooldownTimer <= 0.0f && !this->isProcessing();
	}

	// Stops the base's timers while the processor is captured or an execution is under way, so the
	// contents cannot burn in that time.
	bool MapItemProcessor::isAvailable() const
	{
		const GameState* state = currentGameState();
		if (state != nullptr && state->capturedMapItemProcessors.has(const_cast<MapItemProcessor*>(this)))
		{
			return false;
		}
		return !this->executing;
	}

	bool MapItemProcessor::canActivate() const
	{
		if (!Interactable::canActivate())
		{
			return false;
		}
		return this->activationScript != "" || this->item != nullptr;
	}

	// Names the result, not the input. The base uses it to find the item sets that boost the
	// speed.
	darray<dstr> MapItemProcessor::getUsedItemNames() const
	{
		if (this->processedItem != nullptr)
		{
			return {this->processedItem->dataName};
		}
		return {};
	}

	darray<data::MapItemProcessor::Definition*> MapItemProcessor::getDefinitions() const
	{
		return this->mapItemProcessorData != nullptr ? this->mapItemProcessorData->definitions
		                                             : darray<data::MapItemProcessor::Definition*>();
	}

	darray<dstr> MapItemProcessor::getProcessableItemNames() const
	{
		darray<dstr> names;
		// Null entries in the definition list are skipped.
		for (const data::MapItemProcessor::Definition* entry : this->getDefinitions())
		{
			if (entry != nullptr)
			{
				names.add(entry->name);
			}
		}
		return names;
	}

	void MapItemProcessor::update(float timeDelta)
	{
		// The base update may cross the burning point, so the earlier state is needed to catch
		// that step.
		const bool wasOverprocessed = this->isOverprocessed();
		MapItemBase::update(timeDelta);
		if (this->item != nullptr && !wasOverprocessed && this->isOverprocessed())
		{
			// Burnt: the input is gone, the processed item stays and marks the processor burnt.
			delete this->item;
			this->item = nullptr;
		}
	}

	// Besides searching, this loads the processor. On true the processor owns the input; on false
	// nothing has changed and the input stays with the caller, which is why all checks come before
	// the first assignment.
	bool MapItemProcessor::_findDefinition(Item* input)
	{
		if (input == nullptr || !this->canProcess() || this->mapItemProcessorData == nullptr)
		{
			return false;
		}
		const data::MapItemProcessor::Definition* entry = this->mapItemProcessorData->findDefinition(input->dataName);
		if (entry == nullptr)
		{
			return false;
		}
		data::Item* out = dataLookup != nullptr ? dataLookup->findItem(entry->processedItemName) : nullptr;
		if (out == nullptr)
		{
			dlog::errorf(logTag, "MapItemProcessor: Found matching input item '%s', but processed item '%s' does not exist!",
			             input->dataName.c_str(), entry->processedItemName.c_str());
			return false;
		}
		this->item = input;
		// A burnt result may still be here from the previous round; deleting null is harmless.
		delete this->processedItem;
		this->processedItem = new Item();
		this->processedItem->setDataObject(out);
		this->cooldownTimer = 0.0f;
		this->processingTime = 0.0f;
		this->displayDelayTime = 0.0f;
		// The times come from the matching entry, so one processor can take different times for
		// different inputs.
		this->currentProcessTime = entry->processTime;
		this->currentOverprocessTime = entry->overprocessTime;
		return true;
	}

	MapItemBase::ExecuteResult MapItemProcessor::checkExecute() const
	{
		if (!this->isProcessed() || this->isOverprocessed() || this->processedItem == nullptr || dataLookup == nullptr)
		{
			return ExecuteResult::Failed;
		}
		data::Item* processed = dataLookup->findItem(this->processedItem->dataName);
		const GameState* state = currentGameState();
		if (processed == nullptr || state == nullptr)
		{
			return ExecuteResult::Failed;
		}
		// Only a final item needs room in the inventory; other results can be taken even when it
		// is full.
		if (!state->finalItems.has(processed))
		{
			return ExecuteResult::Ok;
		}
		return state->isInventoryFull() ? ExecuteResult::InventoryFull : ExecuteResult::Ok;
	}

	bool MapItemProcessor::execute()
	{
		// Fails unless prepareExecute gave Ok before, so nothing is captured without a finished
		// result.
		if (!MapItemBase::execute())
		{
			return false;
		}
		if (GameState* state = currentGameState())
		{
			state->captureMapItemProcessor(this);
		}
		return true;
	}

	// Moves a finished result into the first matching map item with room. If there is none, it
	// returns false and the result stays here, where it can still burn.
	bool MapItemProcessor::_collectProcessedItem()
	{
		if (!this->isProcessed() || this->processedItem == nullptr)
		{
			return false;
		}
		const GameState* state = currentGameState();
		const Map* map = state != nullptr ? dynamic_cast<const Map*>(state->map) : nullptr;
		if (map == nullptr)
		{
			return false;
		}
		MapItem* target = nullptr;
		for (MapItem* candidate : map->mapItems)
		{
			if (candidate->getMaxStockCount() > 0 && candidate->getItemName() == this->processedItem->dataName &&
			    candidate->stockCount < candidate->getMaxStockCount())
			{
				target = candidate;
				break;
			}
		}
		if (target == nullptr)
		{
			return false;
		}
		const int previous = target->stockCount;
		target->setStockCount(previous + 1);
		if (this->displayItemAnimation)
		{
			// Hides the first piece of an empty stock for a moment, as MapItem::getImageName shows
			// the empty image during the delay.
			if (previous == 0)
			{
				target->displayDelayTime = target->timeBudget + startDisplayDelayTime;
			}
			if (Map* map = levelMapOf(this))
			{
				map->queueItemAnimation(nullptr, target->getItemName(), this, target);
			}
		}
		if (ludra::profile != nullptr)
		{
			darray<dstr> used = ludra::profile->getArray("ItemsUsed");
			// The profile is changed and saved only when the name is new, which avoids a save on
			// each collection.
			if (!used.has(this->processedItem->dataName))
			{
				used.add(this->processedItem->getCompleteComboSequence());
				used.add(this->processedItem->dataName);
				// The combo sequence may already be listed or equal the name, so duplicates are
				// removed before storing.
				used.removeDuplicates();
				ludra::profile->setArray("ItemsUsed", used);
				if (ludra::profileManager != nullptr)
				{
					ludra::profileManager->save();
				}
			}
		}
		// Deleted only now, because the stock search and the profile entry above still read its
		// name.
		delete this->processedItem;
		this->processedItem = nullptr;
		this->reset();
		return true;
	}

	// Starts the cooldown and gives up the input. With item at null, canProcess can hold again
	// once the cooldown has run out.
	void MapItemProcessor::reset()
	{
		MapItemBase::reset();
		delete this->item;
		this->item = nullptr;
		this->processedItem = nullptr;
	}

	dstr MapItemProcessor::getImageName() const
	{
		const data::MapItemProcessor* definition = this->mapItemProcessorData;
		// The special images need an input and no running cooldown or delay. A burnt processor has
		// no input, so it gets the base's image: the cooldown one first, then the normal one.
		if (definition != nullptr && this->item != nullptr && this->cooldownTimer <= 0.0f && this->displayDelayTime <= 0.0f)
		{
			if (this->isProcessed())
			{
				// An empty name falls through to the base's image, not to the processing image.
				if (definition->processedImageName != "")
				{
					return definition->processedImageName;
				}
			}
			else if (this->isProcessing() && definition->processingImageName != "")
			{
				return definition->processingImageName;
			}
		}
		return MapItemBase::getImageName();
	}
} // namespace kelda::game
