/*
 * Keeps the state of a level being played and combines collected items along their recipes.
 * captureMapItem and captureMapItemProcessor offer an item to _tryAddItem, which puts it into the
 * inventory, adds it to the ingredients of a recipe in progress or hands it to a processor.
 * Whatever gave an ingredient stays captured until _releaseCaptured either resets it, when the
 * recipe is completed, or lets it go unchanged. availableItems and finalItems steer these choices,
 * so they must be current before anything is collected. After a load, reload has to run to turn
 * the saved names back into pointers.
 */
#include "kelda/GameState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "Owned.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "kelda/DataLookup.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/GameState.h"
#include "ludra/SaveManager.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/tarvos.h"

namespace kelda
{
	namespace
	{
		strova::Registration<GameState> registration("kelda::GameState");
		strova::Registration<GameState::MessageData> messageRegistration("kelda::GameState::MessageData");

		darray<dstr> namesOf(const darray<game::Item*>& items)
		{
			darray<dstr> names;
			for (const game::Item* item : items)
			{
				names.add(item->dataName);
			}
			return names;
		}

		// Order counts: [a, b, c] begins with [a, b] but not with [b, a]. An equal recipe matches
		// too, and an empty sequence matches every recipe.
		bool beginsWith(const darray<dstr>& recipe, const darray<dstr>& sequence)
		{
			if (recipe.size() < sequence.size())
			{
				return false;
			}
			for (int i = 0; i < sequence.size(); ++i)
			{
				if (recipe[i] != sequence[i])
				{
					return false;
				}
			}
			return true;
		}

		// Recipes are ordered, so an item can start only those that have it as their first step.
		bool startsRecipeWith(const data::Item* candidate, const dstr& name)
		{
			return candidate->recipe.size() > 0 && candidate->recipe[0] == name;
		}

		// Whether the processor's _findDefinition would take an item of that name now.
		bool wouldAccept(const game::MapItemProcessor* processor, const dstr& name)
		{
			if (!processor->canProcess() || processor->mapItemProcessorData == nullptr)
			{
				return false;
			}
			const data::MapItemProcessor::Definition* entry = processor->mapItemProcessorData->findDefinition(name);
			// An entry whose result has no item definition counts as a refusal.
			return entry != nullptr && dataLookup != nullptr && dataLookup->findItem(entry->processedItemName) != nullptr;
		}
	} // namespace

	int GameState::startStockCount = 0;
	bool GameState::preloadTextureUsage = false;
	bool GameState::recordTextureUsage = false;

	// Null when no state is set or when it is of another class.
	GameState* currentGameState()
	{
		return dynamic_cast<GameState*>(tarvos::gameState);
	}

	GameState::MessageData::~MessageData() = default;

	strova::Serializable* GameState::MessageData::_create()
	{
		return new MessageData();
	}

	darray<strova::Variable*> GameState::MessageData::getVariables()
	{
		darray<strova::Variable*> members;
		members.add(STROVA_REFERENCE(mapObject));
		members.add(STROVA_VARIABLE(textKey));
		members.add(STROVA_VARIABLE(offset));
		return members;
	}

	GameState::~GameState()
	{
		this->_freeOwned();
	}

	// Reads the captured processors, so they must still exist. Code that is about to lose the map
	// has to empty that list first, as _clear does.
	void GameState::_freeOwned()
	{
		// What a captured processor holds is the processor's to delete.
		for (const game::MapItemProcessor* processor : this->capturedMapItemProcessors)
		{
			if (processor != nullptr && processor->processedItem != nullptr)
			{
				this->ingredients.removeAll(processor->processedItem);
			}
		}
		// An item at several places (a damaged save) is deleted once.
		std::set<game::Item*> deleted;
		for (const darray<game::Item*>* list : {&this->items, &this->ingredients})
		{
			for (game::Item* item : *list)
			{
				if (item != nullptr && deleted.insert(item).second)
				{
					delete item;
				}
			}
		}
		this->items.clear();
		this->ingredients.clear();
		this->capturedMapItems.clear();
		this->capturedMapItemProcessors.clear();
		detail::deleteOwned(this->messageQueue);
	}

	// The members that are saved and loaded. level, gameMap, the available and final items, the
	// added names and the unlocked boost names are not among them, which is why _swapData empties
	// those. A new saved member needs an entry here and a swap there, and a reset in _clear if it
	// belongs to one level.
	darray<strova::Variable*> GameState::getVariables()
	{
		darray<strova::Variable*> members = tarvos::GameState::getVariables();
		members.add(STROVA_VARIABLE(levelName));
		members.add(STROVA_VARIABLE(levelStarted));
		members.add(STROVA_VARIABLE(inventoryLimit));
		members.add(STROVA_VARIABLE(score));
		members.add(STROVA_VARIABLE(levelFailed));
		members.add(STROVA_VARIABLE(levelRestarted));
		members.add(STROVA_OWNED(items));
		members.add(STROVA_VARIABLE(ingredients));
		members.add(STROVA_REFERENCE(capturedMapItems));
		members.add(STROVA_REFERENCE(capturedMapItemProcessors));
		members.add(STROVA_OWNED(messageQueue));
		members.add(STROVA_VARIABLE(interpreterInputAllowed));
		members.add(STROVA_VARIABLE(itemProcessingSpeed));
		members.add(STROVA_VARIABLE(itemOverprocessingSpeed));
		members.add(STROVA_VARIABLE(customerWaitingSpeed));
		return members;
	}

	void GameState::_swapData(ludra::GameState& other)
	{
		auto* loaded = dynamic_cast<GameState*>(&other);
		// Both sides are checked before the first swap, so a refusal leaves both states untouched.
		if (loaded == nullptr || !this->_checkNotExecuting("_swapData") || !loaded->_checkNotExecuting("_swapData"))
		{
			// The base logs the refusal of another class; nothing is swapped.
			if (loaded == nullptr)
			{
				tarvos::GameState::_swapData(other);
			}
			return;
		}
		tarvos::GameState::_swapData(other);
		// Swapped rather than copied, so that each item and message keeps a single owner: the old
		// ones move to the loaded state and are deleted with it.
		std::swap(this->levelName, loaded->levelName);
		std::swap(this->levelStarted, loaded->levelStarted);
		std::swap(this->inventoryLimit, loaded->inventoryLimit);
		std::swap(this->score, loaded->score);
		std::swap(this->levelFailed, loaded->levelFailed);
		std::swap(this->levelRestarted, loaded->levelRestarted);
		std::swap(this->items, loaded->items);
		std::swap(this->ingredients, loaded->ingredients);
		std::swap(this->capturedMapItems, loaded->capturedMapItems);
		std::swap(this->capturedMapItemProcessors, loaded->capturedMapItemProcessors);
		std::swap(this->messageQueue, loaded->messageQueue);
		std::swap(this->interpreterInputAllowed, loaded->interpreterInputAllowed);
		std::swap(this->itemProcessingSpeed, loaded->itemProcessingSpeed);
		std::swap(this->itemOverprocessingSpeed, loaded->itemOverprocessingSpeed);
		std::swap(this->customerWaitingSpeed, loaded->customerWaitingSpeed);
		// As a state read from a file has them; reload rebuilds what it can.
		this->level = nullptr;
		this->gameMap = nullptr;
		this->allAddedItemNames.clear();
		this->unlockedUpgradeBoostNames.clear();
		this->availableItems.clear();
		this->finalItems.clear();
		loaded->gameMap = nullptr;
		// A save may hold inventory sizes a level never gives.
		this->inventoryLimit = std::max(this->inventoryLimit, 1);
	}

	void GameState::_clear()
	{
		if (!this->_checkNotExecuting("_clear"))
		{
			return;
		}
		// The processors' items are taken out before the base clears, while the processors can
		// still be read. With the capture lists empty, _freeOwned below no longer touches a
		// processor.
		for (const game::MapItemProcessor* processor : this->capturedMapItemProcessors)
		{
			if (processor != nullptr && processor->processedItem != nullptr)
			{
				this->ingredients.removeAll(processor->processedItem);
			}
		}
		this->capturedMapItemProcessors.clear();
		this->capturedMapItems.clear();
		tarvos::GameState::_clear();
		this->levelStarted = false;
		this->inventoryLimit = 3;
		this->score = 0;
		this->levelFailed = false;
		this->levelRestarted = false;
		this->_freeOwned();
		this->allAddedItemNames.clear();
		this->customerWaitingSpeed = 1.0f;
		this->itemProcessingSpeed = 1.0f;
		this->itemOverprocessingSpeed = 1.0f;
		this->unlockedUpgradeBoostNames.clear();
		this->level = nullptr;
		this->gameMap = nullptr;
		this->availableItems.clear();
		this->finalItems.clear();
	}

	void GameState::_setup()
	{
		if (this->level == nullptr && this->map == nullptr)
		{
			dlog::error(logTag, "No level loaded and no map specified!");
			return;
		}
		tarvos::GameState::_setup();
		// Read only after the base setup, since a state with just a level may have had no map
		// before it. With a map of another class there are no upgradables to set.
		auto* typed = dynamic_cast<game::Map*>(this->map);
		if (typed == nullptr)
		{
			return;
		}
		this->gameMap = typed;
		for (game::Upgradable* upgradable : typed->getUpgradables())
		{
			upgradable->setLevel(typed->loadUpgradableLevel(upgradable));
		}
	}

	// Turns a state read from a file into a usable one. The level is looked up first, so an
	// unknown name fails before the base or an item is touched; with an empty levelName, level is
	// left as it is.
	bool GameState::reload()
	{
		if (this->levelName != "")
		{
			data::Level* found = dataLookup != nullptr ? dataLookup->findLevel(this->levelName) : nullptr;
			if (found == nullptr)
			{
				dlog::errorf(logTag, "Cannot reload GameState, level '%s' does not exist!", this->levelName.c_str());
				return false;
			}
			this->level = found;
		}
		if (!tarvos::GameState::reload())
		{
			return false;
		}
		this->gameMap = dynamic_cast<game::Map*>(this->map);
		for (const darray<game::Item*>* list : {&this->items, &this->ingredients})
		{
			for (game::Item* item : *list)
			{
				// Bound again by dataName; an item whose definition no longer exists gets null.
				item->_rebindDataObject(dataLookup != nullptr ? dataLookup->findItem(item->dataName) : nullptr);
			}
		}
		// Not saved, and the init scripts run only once the scene is set up: without them no later customer could order.
		this->_updateAvailableItems();
		return true;
	}

	int GameState::getMaxScore() const
	{
		return this->level != nullptr ? this->level->getMaxScore() : 0;
	}

	// Values below 1 count as 1. Items over the limit are deleted from the end: with four items
	// and a limit of 2, the two added last go, and pointers to them held elsewhere become invalid.
	void GameState::setInventoryLimit(int value)
	{
		this->inventoryLimit = std::max(value, 1);
		while (this->items.size() > this->inventoryLimit)
		{
			game::Item* item = this->items.removeLast();
			// An item listed twice must vanish from both lists before the delete, or a dangling
			// pointer would stay behind.
			this->items.removeAll(item);
			this->ingredients.removeAll(item);
			delete item;
		}
	}

	void GameState::addScore(double value)
	{
		// Held within the int range: a script may add anything.
		const long long sum = (long long)this->score + dorvik::truncateToInt(value);
		// Summed as long long: adding 10 to a score of INT_MAX - 5 ends at INT_MAX instead of
		// overflowing.
		this->score = (int)std::clamp<long long>(sum, INT_MIN, INT_MAX);
	}

	// The state owns the message until removeMessageData or clearMessageData deletes it. The map
	// object is only pointed at; _forgetMapObject clears that pointer.
	void GameState::addMessage(tarvos::game::MapObject* mapObject, const dstr& textKey, float duration, int offset)
	{
		auto* message = new MessageData();
		message->mapObject = mapObject;
		message->textKey = textKey;
		message->startTime = this->time;
		message->duration = duration;
		message->offset = offset;
		this->messageQueue.add(message);
	}

	// Deletes the message, so the pointer is dead afterwards, and code walking messageQueue must
	// allow for the queue getting shorter.
	void GameState::removeMessageData(MessageData* messageData)
	{
		this->messageQueue.remove(messageData);
		delete messageData;
	}

	void GameState::clearMessageData()
	{
		detail::deleteOwned(this->messageQueue);
	}

	bool GameState::deleteInventoryItem(game::Item* item)
	{
		if (item == nullptr || (!this->items.has(item) && !this->ingredients.has(item)))
		{
			dlog::errorf(logTag, "Cannot delete Item '%s', it is neither in the inventory nor among the ingredients!",
			             item != nullptr ? item->dataName.c_str() : "");
			return false;
		}
		this->items.removeAll(item);
		this->ingredients.removeAll(item);
		delete item;
		return true;
	}

	// False again once time runs out, although levelStarted stays set. With a timeLimit of 60 this
	// holds at 59.9 and isLevelCompleted takes over at exactly 60, so the two are never true
	// together.
	bool GameState::isLevelStarted() const
	{
		return this->level != nullptr && this->levelStarted && this->time < this->level->timeLimit;
	}

	bool GameState::isLevelCompleted() const
	{
		return this->level != nullptr && this->levelStarted && this->time >= this->level->timeLimit;
	}

	// The messages stay queued; they only lose the object, whose pointer must not be used any
	// more.
	void GameState::_forgetMapObject(tarvos::game::MapObject* mapObject)
	{
		for (MessageData* message : this->messageQueue)
		{
			if (message->mapObject == mapObject)
			{
				message->mapObject = nullptr;
			}
		}
	}

	void GameState::_queueItemAnimation(game::Item* item, tarvos::game::MapObject* source, tarvos::game::MapObject* target)
	{
		this->queueItemAnimation(item, item->dataName, source, target);
	}

	void GameState::queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name)
	{
		if (TempState* state = currentTempState())
		{
			state->addScoreAnimation(TempState::ScoreAnimation(source, value, name));
		}
	}

	// The names are recorded even where saving is not allowed. Where it is, the game is saved at
	// once, without waiting for an autosave.
	void GameState::announceUpgradeBoosts(const darray<dstr>& names)
	{
		TempState* state = currentTempState();
		if (state == nullptr)
		{
			return;
		}
		state->newUpgradeBoostNames = state->newUpgradeBoostNames.united(names);
		if (state->savingAllowed && ludra::saveManager != nullptr && ludra::gameState != nullptr)
		{
			ludra::SaveManager::saveGame(ludra::gameState);
		}
	}

	// With a null item the animation is made from the name alone; otherwise itemName is ignored.
	// Without a temporary state nothing is queued.
	void GameState::queueItemAnimation(game::Item* item, const dstr& itemName, tarvos::game::MapObject* source,
	                                   tarvos::game::MapObject* target)
	{
		if (TempState* state = currentTempState())
		{
			state->addItemAnimation(item != nullptr ? TempState::ItemAnimation(item, source, target)
			                                        : TempState::ItemAnimation(itemName, source, target));
		}
	}

	void GameState::forgetItem(game::Item* item)
	{
		if (TempState* state = currentTempState())
		{
			state->_forgetItem(item);
		}
	}

	void GameState::playSound(const dstr& name)
	{
		if (sonra::manager != nullptr)
		{
			sonra::manager->play(name, 0.0f, false, 1.0f);
		}
	}

	void GameState::releasePointer(tarvos::game::MapObject* object)
	{
		if (TempState* state = currentTempState())
		{
			state->_releasePointer(object);
		}
	}

	// Everything a recipe may lead to: the available items, then the finals. The given definition
	// is taken out of the finals only; if it is among the available items it stays a candidate.
	darray<data::Item*> GameState::_getCandidates(data::Item* definition) const
	{
		darray<data::Item*> candidates = this->availableItems;
		darray<data::Item*> finals = this->finalItems;
		if (definition != nullptr)
		{
			finals.removeAll(definition);
		}
		candidates.add(finals);
		return candidates;
	}

	// Visible processors that know the item, whether or not they are free now; that is settled by
	// wouldAccept or when the item is handed over. Empty without a game map.
	darray<game::MapItemProcessor*> GameState::findProcessorsFor(const dstr& itemName) const
	{
		darray<game::MapItemProcessor*> result;
		const auto* typed = dynamic_cast<const game::Map*>(this->map);
		if (typed == nullptr)
		{
			return result;
		}
		for (game::MapItemProcessor* processor : typed->mapItemProcessors)
		{
			if (processor->isVisible() && processor->getProcessableItemNames().has(itemName))
			{
				result.add(processor);
			}
		}
		return result;
	}

	// Finds what can still be made if the given item is picked next. With a bun among the
	// ingredients and a patty picked, the sequence is [bun, patty]: a burger with the recipe [bun,
	// patty, salad] is found, then a menu whose recipe holds the burger at any position. An item
	// that continues no recipe gives an empty list.
	darray<data::Item*> GameState::findReachableItems(data::Item* definition) const
	{
		darray<data::Item*> result;
		if (definition == nullptr)
		{
			return result;
		}
		darray<data::Item*> candidates = this->_getCandidates(definition);
		darray<dstr> sequence = namesOf(this->ingredients);
		sequence.add(definition->name);
		darray<data::Item*> found;
		darray<data::Item*> rest;
		for (data::Item* candidate : candidates)
		{
			(beginsWith(candidate->recipe, sequence) ? found : rest).add(candidate);
		}
		candidates = rest;
		result = found;
		// Breadth first: each found item pulls in the candidates that use it. A candidate leaves
		// the rest as soon as it is found, so the search ends even if recipes refer to each other
		// in a circle.
		while (found.size() > 0)
		{
			const data::Item* first = found.removeFirst();
			rest.clear();
			for (data::Item* candidate : candidates)
			{
				if (candidate->recipe.has(first->name))
				{
					found.add(candidate);
					result.add(candidate);
				}
				else
				{
					rest.add(candidate);
				}
			}
			candidates = rest;
		}
		return result;
	}

	// Ends the recipe in progress and empties the ingredients. With apply they are used up and
	// their stations and processors reset; without it the sources are left as they were, and a
	// processor keeps its item.
	void GameState::_releaseCaptured(bool apply)
	{
		if (this->capturedMapItems.size() > 0)
		{
			// Copied and cleared before the resets, so that anything a reset sets off already sees
			// no captured station. The processors below are handled the same way.
			const darray<game::MapItem*> captured = this->capturedMapItems;
			this->capturedMapItems.clear();
			if (apply)
			{
				for (game::MapItem* mapItem : captured)
				{
					mapItem->reset();
				}
			}
		}
		if (this->capturedMapItemProcessors.size() > 0)
		{
			const darray<game::MapItemProcessor*> captured = this->capturedMapItemProcessors;
			this->capturedMapItemProcessors.clear();
			for (game::MapItemProcessor* processor : captured)
			{
				// After a reset the processor's item is still among the ingredients and is deleted
				// with them below.
				if (apply)
				{
					processor->reset();
				}
				else if (processor->processedItem != nullptr)
				{
					// The processor keeps it.
					this->ingredients.removeAll(processor->processedItem);
				}
			}
		}
		// Only items with no other owner are left by now. The set keeps an item that is listed
		// twice from being deleted twice.
		const darray<game::Item*> ingredients = this->ingredients;
		this->ingredients.clear();
		std::set<game::Item*> deleted;
		for (game::Item* item : ingredients)
		{
			if (deleted.insert(item).second)
			{
				delete item;
			}
		}
	}

	void GameState::_transformItem(game::Item* item, data::Item* definition)
	{
		item->setDataObject(definition);
	}

	// Hands the item to the first processor that takes it. False means that no processor knows the
	// item, which is logged, or that none takes it now, which is not; the item then stays with the
	// caller.
	bool GameState::_routeToProcessor(game::Item* item, tarvos::game::MapObject* source, float delay)
	{
		const darray<game::MapItemProcessor*> processors = this->findProcessorsFor(item->dataName);
		if (processors.size() == 0)
		{
			dlog::errorf(logTag, "Processing start failed, item does not have appropriate MapItemProcessor: %s", item->dataName.c_str());
			return false;
		}
		for (game::MapItemProcessor* processor : processors)
		{
			if (processor->_findDefinition(item))
			{
				processor->displayDelayTime = processor->timeBudget + delay;
				this->_queueItemAnimation(item, source, processor);
				return true;
			}
		}
		return false;
	}

	// Finds a place for the item. True means it was taken into the inventory, the ingredients or a
	// processor; false means it was not, and the caller still has to deal with it. definition is
	// the item's own when it comes from a station, and null when it comes from a processor.
	bool GameState::_tryAddItem(game::Item* item, tarvos::game::MapObject* source, data::Item* definition)
	{
		if (item == nullptr)
		{
			return false;
		}
		const dstr name = item->dataName;
		for (const data::Item* final : this->finalItems)
		{
			if (final->name == name)
			{
				// Checked before the release, so that a full inventory does not cost the player
				// the recipe in progress.
				if (this->isInventoryFull())
				{
					return false;
				}
				// Taking a final item abandons the recipe in progress; its sources are not reset.
				this->_releaseCaptured(false);
				this->items.add(item);
				this->allAddedItemNames.add(name);
				this->_queueItemAnimation(item, source, nullptr);
				return true;
			}
		}
		darray<data::Item*> candidates = this->_getCandidates(definition);
		darray<dstr> sequence = namesOf(this->ingredients);
		sequence.add(name);
		bool nextStep = false;
		// Does the item continue the recipe in progress? With [bun] collected, a patty does if
		// some candidate's recipe begins with [bun, patty].
		for (const data::Item* candidate : candidates)
		{
			if (beginsWith(candidate->recipe, sequence))
			{
				nextStep = true;
				break;
			}
		}
		if (!nextStep)
		{
			// It does not fit, so the ingredients so far are dropped and the item is tried afresh:
			// as the first step of another recipe, else in a processor.
			this->_releaseCaptured(false);
			for (const data::Item* candidate : candidates)
			{
				if (startsRecipeWith(candidate, name))
				{
					this->ingredients.add(item);
					return true;
				}
			}
			return this->_routeToProcessor(item, source, game::MapItemProcessor::startDisplayDelayTime);
		}
		this->ingredients.add(item);
		data::Item* complete = nullptr;
		// An exact match completes at once, even if a longer recipe begins with the same steps:
		// with [a, b] and [a, b, c] as recipes, a and b already give the first.
		for (data::Item* candidate : candidates)
		{
			if (candidate->recipe == sequence)
			{
				complete = candidate;
				break;
			}
		}
		// Part of a longer recipe; the item waits among the ingredients for the next one.
		if (complete == nullptr)
		{
			return true;
		}
		// The last item becomes the result, so it has to leave the ingredients before
		// _releaseCaptured deletes what is in them. On the failing paths below this also leaves it
		// free for the caller, with the earlier ingredients still in place.
		this->ingredients.removeAll(item);
		if (this->finalItems.has(complete))
		{
			if (this->isInventoryFull())
			{
				return false;
			}
			this->_releaseCaptured(true);
			_transformItem(item, complete);
			this->items.add(item);
			this->allAddedItemNames.add(complete->name);
			this->_queueItemAnimation(item, nullptr, nullptr);
			return true;
		}
		// An intermediate item: it must go on somewhere before the ingredients are used up.
		candidates.remove(complete);
		bool continues = false;
		for (const data::Item* candidate : candidates)
		{
			if (startsRecipeWith(candidate, complete->name))
			{
				continues = true;
				break;
			}
		}
		if (!continues)
		{
			// Without a recipe to go on with, a processor must be ready for the result. This is
			// asked before the release, because the ingredients cannot be brought back after it.
			bool accepted = false;
			for (const game::MapItemProcessor* processor : this->findProcessorsFor(complete->name))
			{
				accepted = accepted || wouldAccept(processor, complete->name);
			}
			if (!accepted)
			{
				dlog::errorf(logTag, "Processing start failed, item does not have appropriate MapItemProcessor: %s",
				             complete->name.c_str());
				return false;
			}
		}
		this->_releaseCaptured(true);
		_transformItem(item, complete);
		if (continues)
		{
			// The result is the first ingredient of the next recipe, now that the release has
			// emptied the list.
			this->ingredients.add(item);
			return true;
		}
		return this->_routeToProcessor(item, source, game::MapItemProcessor::combineDisplayDelayTime);
	}

	// True means the station was tried, not that its item found a place: a refused item is deleted
	// and the result is still true. False means no station, an empty one or an item without a
	// definition.
	bool GameState::captureMapItem(game::MapItem* mapItem)
	{
		if (mapItem == nullptr)
		{
			return false;
		}
		// A station with a maximum stock of 0 has no limit, so its stockCount is not looked at.
		if (mapItem->getMaxStockCount() > 0 && mapItem->stockCount == 0)
		{
			return false;
		}
		const dstr itemName = mapItem->getItemName();
		data::Item* definition = dataLookup != nullptr ? dataLookup->findItem(itemName) : nullptr;
		if (definition == nullptr)
		{
			// An unknown item also abandons the recipe in progress.
			this->_releaseCaptured(false);
			dlog::errorf(logTag, "MapItem collecting failed, item does not exist: %s", itemName.c_str());
			return false;
		}
		auto* item = new game::Item();
		item->setDataObject(definition);
		if (this->_tryAddItem(item, mapItem, definition))
		{
			// An ingredient is not used up yet, so the station is only remembered, and reset when
			// the recipe is completed. An item that went to the inventory or a processor resets it
			// right away.
			if (this->ingredients.has(item))
			{
				this->capturedMapItems.add(mapItem);
			}
			else
			{
				mapItem->reset();
			}
		}
		else
		{
			// The item was made here and nobody took it.
			delete item;
		}
		return true;
	}

	// Collects a finished item. Unlike a station's, this item existed before the call, so on a
	// refusal it is not deleted but stays in the processor for another try.
	bool GameState::captureMapItemProcessor(game::MapItemProcessor* processor)
	{
		if (processor == nullptr || !processor->isProcessed())
		{
			return false;
		}
		// Fetched before the call below, which may settle the collection by itself; only if it
		// does not is the item offered to the inventory and the recipes.
		game::Item* item = processor->processedItem;
		if (processor->_collectProcessedItem())
		{
			return true;
		}
		if (!this->_tryAddItem(item, processor, nullptr))
		{
			return false;
		}
		if (this->ingredients.has(item))
		{
			// While captured, the item is held by the processor and listed among the ingredients
			// too; the cleanup code takes it out of one of them before deleting.
			this->capturedMapItemProcessors.add(processor);
		}
		else
		{
			processor->reset();
		}
		return true;
	}
} // namespace kelda
