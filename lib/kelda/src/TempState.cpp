/*
 * Keeps the passing state of play: the hovered, pushed and selected objects, the queued score and
 * item animations, and the filters that narrow what can be selected. The queues hold plain
 * pointers to items and map objects they do not own, so _forgetItem and the release listener null
 * those pointers while the entries stay queued. The constructor adds that listener and the
 * destructor takes it away.
 */
#include "kelda/TempState.h"

#include "kelda/GameState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Item.h"
#include "kelda/game/MapItemBase.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "ludra/GameState.h"
#include "ludra/SaveManager.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda
{
	// Gives null both when there is no temp state and when it is of another class, so callers
	// check the result.
	TempState* currentTempState()
	{
		return dynamic_cast<TempState*>(tarvos::tempState);
	}

	// With A hovered and B selected, releasing A clears all three pointers, while releasing B
	// leaves A hovered.
	void TempState::_releasePointer(tarvos::game::MapObject* object)
	{
		// A hovered object takes the press and the selection with it.
		if (this->hovered == object)
		{
			this->hovered = this->pushed = this->selected = nullptr;
		}
		else if (this->pushed == object || this->selected == object)
		{
			this->pushed = this->selected = nullptr;
		}
	}

	TempState::ScoreAnimation::ScoreAnimation(tarvos::game::MapObject* mapObject, int value, const dstr& name) : value(value), name(name)
	{
		// Position and size are copied, so the entry can be shown and compared without going back
		// to the map object.
		if (mapObject != nullptr)
		{
			this->mapLayer = mapObject->mapLayer;
			this->mapSize = mapObject->getMapSize();
			this->x = mapObject->getX();
			this->y = mapObject->getY();
			this->width = mapObject->getWidth();
			this->height = mapObject->getHeight();
		}
		const GameState* state = currentGameState();
		// Expects the value to be in the score already: a score of 120 and a value of 20 give a
		// previous score of 100.
		this->previousScore = (state != nullptr ? state->score : 0) - value;
	}

	bool TempState::ScoreAnimation::operator==(const ScoreAnimation& other) const
	{
		return this->mapSize == other.mapSize && this->x == other.x && this->y == other.y && this->width == other.width &&
		       this->height == other.height && this->value == other.value && this->name == other.name;
	}

	TempState::ItemAnimation::ItemAnimation(const dstr& itemName, tarvos::game::MapObject* source, tarvos::game::MapObject* target)
	    : itemName(itemName), source(source), target(target)
	{
	}

	// Takes the name along at construction, so it is still there after _forgetItem has cleared the
	// item pointer.
	TempState::ItemAnimation::ItemAnimation(game::Item* item, tarvos::game::MapObject* source, tarvos::game::MapObject* target)
	    : item(item), itemName(item != nullptr ? item->dataName : dstr()), source(source), target(target)
	{
	}

	bool TempState::ItemAnimation::operator==(const ItemAnimation& other) const
	{
		return this->item == other.item && this->source == other.source && this->target == other.target;
	}

	TempState::TempState()
	{
		// The lambda holds this object's address; the destructor must remove it under the same
		// key, or a later release would call into a destroyed object.
		tarvos::TempState::addReleaseListener(this, [this](tarvos::game::Map*, tarvos::game::MapObject* mapObject)
		                                      { this->_forgetMapObject(mapObject); });
	}

	TempState::~TempState()
	{
		tarvos::TempState::removeReleaseListener(this);
	}

	// This body does not touch skipLevelStartScript, shopOnly or nextMapPlaylistName.
	void TempState::clear()
	{
		tarvos::TempState::clear();
		this->resumingSave = false;
		this->itemsOnlySelectable = false;
		this->upgradablesOnlySelectable = false;
		this->scoreAnimations.clear();
		this->itemAnimations.clear();
		this->newUpgradeBoostNames.clear();
	}

	// Works on the current temp state and does nothing without one. Entries are compared by value,
	// so equal duplicates go together.
	void TempState::removeScoreAnimation(const ScoreAnimation& animation)
	{
		TempState* state = currentTempState();
		if (state == nullptr)
		{
			return;
		}
		darray<ScoreAnimation> kept;
		for (const ScoreAnimation& entry : state->scoreAnimations)
		{
			if (!(entry == animation))
			{
				kept.add(entry);
			}
		}
		state->scoreAnimations = kept;
	}

	void TempState::removeItemAnimation(const ItemAnimation& animation)
	{
		darray<ItemAnimation> kept;
		for (const ItemAnimation& entry : this->itemAnimations)
		{
			if (!(entry == animation))
			{
				kept.add(entry);
			}
		}
		// Assigned only after the loop, so the argument may itself be an entry of this array.
		this->itemAnimations = kept;
	}

	// Item pointers must be dropped here before the item is deleted; the entry itself stays in the
	// queue.
	void TempState::_forgetItem(game::Item* item)
	{
		for (ItemAnimation& entry : this->itemAnimations)
		{
			if (entry.item == item)
			{
				entry.item = nullptr;
			}
		}
	}

	void TempState::_forgetMapObject(tarvos::game::MapObject* mapObject)
	{
		// A null object: the whole map goes, and every object with it.
		for (ItemAnimation& entry : this->itemAnimations)
		{
			if (mapObject == nullptr || entry.source == mapObject)
			{
				entry.source = nullptr;
			}
			// Tested apart from the source, as one object may be both ends of an animation.
			if (mapObject == nullptr || entry.target == mapObject)
			{
				entry.target = nullptr;
			}
		}
	}

	// Narrows the base class's list. The item filter comes before the upgradable filter, and both
	// come before allObjectsSelectable; with none of them set, an upgradable counts only if it has
	// an activation script.
	darray<tarvos::game::MapObject*> TempState::getSelectableObjects()
	{
		// An object on its way out of the map is nothing to select.
		darray<tarvos::game::MapObject*> candidates;
		for (tarvos::game::MapObject* candidate : tarvos::TempState::getSelectableObjects())
		{
			if (!candidate->destructionQueued)
			{
				candidates.add(candidate);
			}
		}
		darray<tarvos::game::MapObject*> result;
		if (this->itemsOnlySelectable)
		{
			for (tarvos::game::MapObject* candidate : candidates)
			{
				if (dynamic_cast<game::MapItemBase*>(candidate) != nullptr && dynamic_cast<game::MapItemProcessor*>(candidate) == nullptr)
				{
					result.add(candidate);
				}
			}
			return result;
		}
		if (this->upgradablesOnlySelectable)
		{
			for (tarvos::game::MapObject* candidate : candidates)
			{
				if (dynamic_cast<game::Upgradable*>(candidate) != nullptr)
				{
					result.add(candidate);
				}
			}
			return result;
		}
		if (this->allObjectsSelectable)
		{
			return candidates;
		}
		darray<game::Upgradable*> removed;
		for (tarvos::game::MapObject* candidate : candidates)
		{
			if (auto* upgradable = dynamic_cast<game::Upgradable*>(candidate))
			{
				removed.add(upgradable);
			}
			else
			{
				result.add(candidate);
			}
		}
		// Group activation objects join here once the level map has multi queues.
		for (game::Upgradable* upgradable : removed)
		{
			// Such upgradables end up behind the other objects: a scripted upgradable U followed
			// by a plain object P gives P, U. The has() test keeps an object listed twice from
			// being added twice.
			if (upgradable->activationScript != "" && !result.has(upgradable))
			{
				result.add(upgradable);
			}
		}
		return result;
	}
} // namespace kelda
