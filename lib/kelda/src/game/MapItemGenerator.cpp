/*
 * Refills the stock of map items that carry the names this generator provides. checkExecute looks
 * for a target with room, execute consumes the base's executing flag, and reset does the actual
 * filling before it starts the cooldown. All of them find their targets through
 * _findStockableMapItems, so nothing about the targets is kept between calls. Generators that
 * count as continuous are repeated by the base's update while the player stays in place.
 */
#include "kelda/game/MapItemGenerator.h"

#include "Registrar.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::MapItemGenerator", &MapItemGenerator::_create);
	} // namespace

	float MapItemGenerator::startDisplayDelayTime = 0.5f;

	MapItemGenerator::~MapItemGenerator() = default;

	strova::Serializable* MapItemGenerator::_create()
	{
		return new MapItemGenerator();
	}

	void MapItemGenerator::_setDefinition(tarvos::data::MapObject* definition)
	{
		this->mapItemGeneratorData = dynamic_cast<data::MapItemGenerator*>(definition);
		MapItemBase::_setDefinition(definition);
	}

	void MapItemGenerator::_resolveDataObject()
	{
		this->_setDefinition(dataLookup != nullptr ? dataLookup->findMapItemGenerator(this->dataName) : nullptr);
		this->_updateReferences();
	}

	darray<dstr> MapItemGenerator::getUsedItemNames() const
	{
		return this->mapItemGeneratorData != nullptr ? this->mapItemGeneratorData->getItemNames() : darray<dstr>();
	}

	// Searches the current map anew on each call. Items without a stock limit are left out, and
	// without a map the result is empty.
	darray<MapItem*> MapItemGenerator::_findStockableMapItems() const
	{
		darray<MapItem*> result;
		const GameState* state = currentGameState();
		const Map* map = state != nullptr ? dynamic_cast<const Map*>(state->map) : nullptr;
		if (map == nullptr)
		{
			return result;
		}
		const darray<dstr> names = this->getUsedItemNames();
		for (MapItem* mapItem : map->mapItems)
		{
			if (mapItem->getMaxStockCount() > 0 && names.has(mapItem->getItemName()))
			{
				result.add(mapItem);
			}
		}
		return result;
	}

	// Continuous work is marked in the data by using the same image for the idle and the cooldown
	// state.
	bool MapItemGenerator::isContinuous() const
	{
		// A cooldown of 0 would execute for ever in one frame.
		return this->currentCooldownTime > 0.0f && this->mapItemGeneratorData != nullptr &&
		       this->mapItemGeneratorData->imageName == this->mapItemGeneratorData->cooldownImageName;
	}

	MapItemBase::ExecuteResult MapItemGenerator::checkExecute() const
	{
		// Tested first, so a running cooldown hides whether the stock is full or has no target at
		// all.
		if (this->cooldownTimer > 0.0f)
		{
			return ExecuteResult::Cooldown;
		}
		const darray<MapItem*> targets = this->_findStockableMapItems();
		for (const MapItem* target : targets)
		{
			if (target->stockCount < target->getMaxStockCount())
			{
				return ExecuteResult::Ok;
			}
		}
		// StockFull means that targets exist but none has room; Failed means that there is no
		// target.
		return targets.size() > 0 ? ExecuteResult::StockFull : ExecuteResult::Failed;
	}

	bool MapItemGenerator::execute()
	{
		if (!MapItemBase::execute())
		{
			return false;
		}
		this->reset();
		return true;
	}

	// Adds one piece to every target with room: stocks of 2/3 and 3/3 become 3/3 and 3/3.
	void MapItemGenerator::reset()
	{
		const darray<MapItem*> targets = this->_findStockableMapItems();
		if (targets.size() == 0)
		{
			dlog::errorf(logTag, "Could not find a stockable MapItem for Items: %s",
			             dorvik::joined(this->getUsedItemNames(), ", ").c_str());
			return;
		}
		bool filled = false;
		for (MapItem* target : targets)
		{
			if (target->stockCount >= target->getMaxStockCount())
			{
				continue;
			}
			const int previous = target->stockCount;
			target->setStockCount(previous + 1);
			filled = true;
			if (this->displayItemAnimation)
			{
				// Only a stock that was empty needs the delay. It keeps the empty image up for the
				// animation, while a stock with pieces already shows some.
				if (previous == 0)
				{
					target->displayDelayTime = target->timeBudget + startDisplayDelayTime;
				}
				if (Map* map = levelMapOf(this))
				{
					map->queueItemAnimation(nullptr, target->getItemName(), this, target);
				}
			}
		}
		// If all targets were full, nothing was made and no cooldown starts.
		if (filled)
		{
			MapItemBase::reset();
		}
	}
} // namespace kelda::game
