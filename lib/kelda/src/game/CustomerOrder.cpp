/*
 * Turns an order definition into concrete item names, serves them from the inventory and pays the
 * score. _createOrder stores the result in orderNames and in a working copy, currentOrderNames,
 * from which tryServe strikes each item it hands over. When the order counts as served, tryServe
 * pays the bonuses and starts the consuming phase; completeOrder then settles on the spot or moves
 * the customer to the map's checkout queue, where tryCompleteCheckout settles it. The customer's
 * state gates the steps: serving needs WaitingForServe, checkout needs WaitingForCheckout, and a
 * new permanent order needs WaitingNeutral.
 */
#include <algorithm>

#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "kelda/DataLookup.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"

namespace kelda::game
{
	namespace
	{
		// The listener scripts may set on the customer class; an error in it is logged, the serving stands.
		void callItemServedListener(Customer* customer, const dstr& itemName)
		{
			lua_State* state = bindra::L;
			if (state == nullptr)
			{
				return;
			}
			// Each lookup below leaves its table on the stack, so every exit restores this height
			// instead of counting pops.
			const int top = lua_gettop(state);
			lua_getglobal(state, "kelda");
			for (const char* key : {"game", "Customer", "on_item_served"})
			{
				// lua_rawget needs a table at the index it reads, so a missing or replaced level
				// ends the walk quietly: having no listener is not an error.
				if (!lua_istable(state, -1))
				{
					lua_settop(state, top);
					return;
				}
				lua_pushstring(state, key);
				lua_rawget(state, -2);
			}
			if (lua_isfunction(state, -1))
			{
				bindra::pushObject(state, customer);
				lua_pushlstring(state, itemName.c_str(), itemName.size());
				if (lua_pcall(state, 2, 0, 0) != 0)
				{
					dlog::errorf(logTag, "Customer '%s': on_item_served failed for '%s': %s", customer->id.c_str(), itemName.c_str(),
					             bindra::_getErrorMessage(state, -1).c_str());
				}
			}
			lua_settop(state, top);
		}
	} // namespace

	namespace
	{
		// The score counts even when the customer has no level map; only the animation needs one.
		void payScore(Customer* customer, int value, const dstr& name)
		{
			if (GameState* state = currentGameState())
			{
				state->addScore(value);
			}
			if (Map* map = levelMapOf(customer))
			{
				map->queueScoreAnimation(customer, value, name);
			}
		}

		int unlockedLevelCount(const Customer* customer, data::ItemSet* itemSet)
		{
			const Map* map = levelMapOf(customer);
			return map != nullptr ? map->getUnlockedLevelCount(itemSet) : unlockedLevelCountOf(itemSet);
		}

		darray<dstr> namesOf(const darray<data::Item*>& items)
		{
			darray<dstr> names;
			for (const data::Item* item : items)
			{
				names.add(item->name);
			}
			return names;
		}

		bool hasBlacklistedCategory(const data::Item* item, const darray<dstr>& blacklist)
		{
			return item->categories.containsAny(blacklist);
		}
	} // namespace

	// Builds a lottery pool in which an item with a short combo sequence appears more often than
	// one with a long sequence. Each item is repeated (longest weight + 1 - own weight) times:
	// weights 1, 2 and 4 give 4, 3 and 1 copies. An empty input gives an empty pool, so callers
	// check for candidates before drawing.
	darray<data::Item*> Customer::_weightedPool(const darray<data::Item*>& items)
	{
		darray<int> weights;
		int top = 0;
		for (data::Item* item : items)
		{
			// An item without a recipe counts as one step.
			const int weight = item->recipe.size() > 0 ? std::max(item->getCompleteComboSequence().size(), 0) : 1;
			weights.add(weight);
			top = std::max(top, weight);
		}
		// Without this extra one, the item with the greatest weight would get no copies and could
		// never be ordered.
		++top;
		darray<data::Item*> pool;
		for (int i = 0; i < items.size(); ++i)
		{
			for (int j = weights[i]; j < top; ++j)
			{
				pool.add(items[i]);
			}
		}
		return pool;
	}

	// Asks for count random items: every blank entry in the definition stands for one free draw. A
	// count of zero or less gives an empty definition.
	void Customer::startOrder(int count, const darray<dstr>& blacklist)
	{
		darray<dstr> definition;
		for (int i = 0; i < count; ++i)
		{
			definition.add("");
		}
		this->_startOrder(definition, blacklist);
	}

	void Customer::startOrder(const darray<dstr>& definition)
	{
		this->_startOrder(definition, {});
	}

	// Begins a fresh order. The blacklist must be merged with the customer's own before
	// _createOrder runs, because the random draw reads currentOrderCategoryBlacklist. The timers
	// and bonus flags are cleared here and not in _createOrder, so changeOrder can swap the items
	// while the waiting time and the merged blacklist carry on.
	void Customer::_startOrder(const darray<dstr>& definition, const darray<dstr>& blacklist)
	{
		const darray<dstr> own = this->customerData != nullptr ? this->customerData->orderCategoryBlacklist : darray<dstr>();
		this->currentOrderCategoryBlacklist = blacklist.united(own);
		this->_createOrder(definition);
		this->waiting = false;
		this->timeThought = 0.0f;
		this->timeWaited = 0.0f;
		this->timeConsumed = 0.0f;
		this->orderServedFull = false;
		this->orderServedQuick = false;
		this->checkedOut = false;
		this->checkedOutBonusTip = false;
	}

	void Customer::changeOrder(int count)
	{
		darray<dstr> definition;
		for (int i = 0; i < count; ++i)
		{
			definition.add("");
		}
		this->_createOrder(definition);
	}

	void Customer::changeOrder(const darray<dstr>& definition)
	{
		this->_createOrder(definition);
	}

	// Draws again from the stored definition: blanks and categories may yield other items, while
	// orderable item names stay as they were. The local copy keeps the argument independent of
	// orderDefinition, which _createOrder overwrites.
	void Customer::changeOrder()
	{
		const darray<dstr> definition = this->orderDefinition;
		this->_createOrder(definition);
	}

	void Customer::resetOrder()
	{
		this->orderNames = this->currentOrderNames;
	}

	// Resolves a definition in one of two ways. If it holds nothing but blanks, it draws as many
	// items as there are blanks, leaving out blacklisted categories. If it names anything, the
	// blanks are dropped and each name is resolved as an item or a category, without consulting
	// the blacklist: {"", "soup"} asks for soup alone. orderDefinition keeps its full length
	// either way, and tryServe compares against that length for the full-order bonus.
	void Customer::_createOrder(const darray<dstr>& definition)
	{
		this->orderDefinition = definition;
		this->orderNames.clear();
		this->currentOrderNames.clear();
		const GameState* state = currentGameState();
		const darray<data::Item*> finalItems = state != nullptr ? state->finalItems : darray<data::Item*>();
		darray<dstr> names = definition;
		names.removeAll(dstr());
		if (names.size() == 0)
		{
			darray<data::Item*> pool = finalItems;
			if (this->currentOrderCategoryBlacklist.size() > 0)
			{
				dlog::debug(logTag, "Customer has order-category blacklist: " + dorvik::joined(this->currentOrderCategoryBlacklist, ", "));
				pool.clear();
				for (data::Item* item : finalItems)
				{
					if (!hasBlacklistedCategory(item, this->currentOrderCategoryBlacklist))
					{
						pool.add(item);
					}
				}
			}
			if (pool.size() == 0)
			{
				dlog::error(logTag, "No available items to generate customer order!");
			}
			else
			{
				const darray<data::Item*> weighted = _weightedPool(pool);
				for (data::Item* item : weighted.randomized(definition.size()))
				{
					this->orderNames.add(item->name);
				}
				dlog::debug(logTag, "Creating order from possible items: " + dorvik::joined(namesOf(pool), ", "));
			}
		}
		else
		{
			// requested and orderNames run in parallel: the first pass adds exactly one entry per
			// name, blank where nothing is settled yet, and the second pass fills blanks by index.
			// With soup orderable, "drinks" a category and cake an item outside this level,
			// orderNames becomes {"soup", "", ""} and requested {"soup", "drinks", ""}; only index
			// 1 is then drawn.
			darray<dstr> requested = names;
			for (dstr& name : requested)
			{
				data::Item* item = dataLookup != nullptr ? dataLookup->findItem(name) : nullptr;
				if (item == nullptr)
				{
					// A category name.
					this->orderNames.add("");
				}
				else if (finalItems.has(item))
				{
					this->orderNames.add(name);
				}
				else
				{
					dlog::errorf(logTag,
					             "Order for customer '%s' contains '%s' which is an item, but it is not an item that can be ordered in "
					             "this level!",
					             this->id.c_str(), name.c_str());
					this->orderNames.add("");
					// Blanking the request tells the second pass to skip this slot; otherwise the
					// item's name would be looked up as a category and logged a second time.
					name = "";
				}
			}
			for (int i = 0; i < requested.size(); ++i)
			{
				if (this->orderNames[i] != "" || requested[i] == "")
				{
					continue;
				}
				darray<data::Item*> candidates;
				for (data::Item* item : finalItems)
				{
					if (item->categories.has(requested[i]))
					{
						candidates.add(item);
					}
				}
				if (candidates.size() > 0)
				{
					this->orderNames[i] = _weightedPool(candidates).random()->name;
				}
				else
				{
					dlog::errorf(logTag, "Order for customer '%s' contains '%s' which is an item category available not in this level!",
					             this->id.c_str(), requested[i].c_str());
				}
			}
			// Unresolved slots can go only now, since removing them earlier would shift the
			// indices shared with requested. The order may end up shorter than its definition, or
			// empty.
			this->orderNames.removeAll(dstr());
		}
		this->currentOrderNames = this->orderNames;
		this->_updateWaitingSpeed();
	}

	namespace
	{
		// An item set whose next upgrade serving may unlock, with what it had unlocked before.
		struct WatchedSet
		{
			data::ItemSet* itemSet;
			int unlockedBefore;
		};

		// The level counts as 0 when there is no map or the map has no entry for the set.
		int currentItemSetLevel(const Customer* customer, const data::ItemSet* itemSet)
		{
			const Map* map = levelMapOf(customer);
			if (map == nullptr || !map->currentItemSetLevels.hasKey(itemSet->name))
			{
				return 0;
			}
			return map->currentItemSetLevels.at(itemSet->name);
		}
	} // namespace

	// Hands over every inventory item that the order still needs and returns true if at least one
	// matched, so an order can be served over several calls. The sequence matters: unlock counts
	// are read before the new ItemsServed totals reach the profile and again afterwards, and the
	// difference gives the newly unlocked boosts.
	bool Customer::tryServe()
	{
		GameState* state = currentGameState();
		if (state == nullptr || this->getCurrentState() != State::WaitingForServe)
		{
			return false;
		}
		darray<Item*> served;
		for (Item* item : state->items)
		{
			const int index = this->currentOrderNames.indexOf(item->dataName);
			if (index >= 0)
			{
				// One held item strikes one entry, so an order of two teas needs two teas. With
				// tea, cake and tea in the inventory, both teas are served and the cake stays.
				this->currentOrderNames.removeAt(index);
				served.add(item);
			}
		}
		if (served.size() == 0)
		{
			return false;
		}
		dmap<dstr, int> itemsServed = ludra::Profile::getIntMap("ItemsServed");
		darray<WatchedSet> watched;
		// The items are deleted below; the listeners get their names.
		darray<dstr> servedNames;
		for (Item* item : served)
		{
			data::Item* definition = dataLookup != nullptr ? dataLookup->findItem(item->dataName) : nullptr;
			if (definition != nullptr)
			{
				darray<dstr> names = definition->getCompleteComboSequence();
				names.add(definition->name);
				names.removeDuplicates();
				for (data::ItemSet* itemSet : dataLookup->findItemSetsByItemNames(names))
				{
					// Sets already at their last boost are not watched: with three boosts, levels
					// 0 and 1 pass and level 2 does not. A set without boosts never passes.
					if (currentItemSetLevel(this, itemSet) < itemSet->getUpgradeBoosts().size() - 1)
					{
						const int before = unlockedLevelCount(this, itemSet);
						watched.add({itemSet, before});
					}
				}
			}
			itemsServed[item->dataName] = (itemsServed.hasKey(item->dataName) ? itemsServed[item->dataName] : 0) + 1;
			servedNames.add(item->dataName);
			if (Map* map = levelMapOf(this))
			{
				// The map must drop its hold on the item before the item is deleted, and the name
				// has to be copied before that too.
				map->forgetItem(item);
			}
			state->deleteInventoryItem(item);
		}
		if (ludra::profile != nullptr)
		{
			dmap<dstr, dstr> text;
			for (const auto& [name, count] : itemsServed)
			{
				text[name] = dorvik::format("%d", count);
			}
			ludra::profile->setMap("ItemsServed", text);
		}
		darray<dstr> unlocked;
		for (const WatchedSet& entry : watched)
		{
			const int now = unlockedLevelCount(this, entry.itemSet);
			const darray<data::ItemSet::UpgradeBoostBase*> boosts = entry.itemSet->getUpgradeBoosts();
			// The boosts gained lie between the two counts: going from 1 to 3 adds boosts[1] and
			// boosts[2]. The size check guards against a count beyond the list. Two served items
			// can watch the same set, hence the removal of duplicates afterwards.
			for (int i = std::max(entry.unlockedBefore, 0); i < now && i < boosts.size(); ++i)
			{
				unlocked.add(boosts[i]->name);
			}
		}
		unlocked.removeDuplicates();
		if (unlocked.size() > 0)
		{
			if (ludra::profile != nullptr)
			{
				ludra::profile->setArray("UpgradedItemSetUpgradeBoosts",
				                         ludra::profile->getArray("UpgradedItemSetUpgradeBoosts").united(unlocked));
			}
			state->unlockedUpgradeBoostNames = state->unlockedUpgradeBoostNames.united(unlocked);
			if (Map* map = levelMapOf(this))
			{
				map->announceUpgradeBoosts(unlocked);
			}
		}
		if (ludra::profileManager != nullptr)
		{
			ludra::ProfileManager::save();
		}
		if (this->isOrderServed())
		{
			// The full-order bonus needs at least two entries, all handed over in this one call.
			// Three items served together pay three times fullOrderScore; one now and two later
			// pay nothing extra. The quick bonus below is independent, so both can be paid.
			if (this->orderDefinition.size() >= 2 && served.size() == this->orderDefinition.size())
			{
				this->orderServedFull = true;
				payScore(this, fullOrderScore * served.size(), "full-order");
			}
			if (this->timeWaited < quickServeTime)
			{
				this->orderServedQuick = true;
				payScore(this, quickServeScore, "quick-serve");
			}
			this->_startConsuming();
		}
		// Scripts run last, after the items, profile and score are settled, so a listener sees the
		// finished result of the serving.
		for (const dstr& name : servedNames)
		{
			callItemServedListener(this, name);
		}
		return true;
	}

	void Customer::completeOrder()
	{
		this->currentOrderNames.clear();
		// Permanent customers and those outside a queue have no checkout to walk to, so they
		// settle at once.
		if (this->permanent || this->queue == nullptr)
		{
			this->completeCheckout();
			return;
		}
		const Map* map = levelMapOf(this);
		CustomerQueue* target = map != nullptr ? map->getCheckoutQueue() : nullptr;
		if (target == nullptr)
		{
			// Nowhere to pay: paying here keeps the customer from standing at its place for ever.
			dlog::errorf(logTag, "Customer '%s' cannot go to the checkout, the map has no checkout!", this->id.c_str());
			this->completeCheckout();
			return;
		}
		if (this->queue != target)
		{
			// uninstallCustomer clears queue, so the target is looked up beforehand and assigned
			// afterwards.
			this->queue->uninstallCustomer(this);
			this->queue = target;
			target->installCustomer(this);
			return;
		}
		this->_appendScript(makeCheckoutWaitScript());
	}

	bool Customer::tryCompleteCheckout()
	{
		if (this->getCurrentState() != State::WaitingForCheckout)
		{
			return false;
		}
		this->completeCheckout();
		return true;
	}

	// Pays the mood score plus checkoutScore as one amount, then any bonus tip separately. A mood
	// missing from moodScores adds 0, and a total of zero or less pays nothing. Permanent
	// customers skip payment and the checked-out flags, but may still complete their interaction.
	void Customer::completeCheckout()
	{
		if (!this->permanent)
		{
			this->checkedOut = true;
			for (Customer* follower : this->followers)
			{
				if (follower != nullptr)
				{
					follower->checkedOut = true;
				}
			}
			const int mood = this->getMood();
			const int total = (this->moodScores.hasKey(mood) ? this->moodScores[mood] : 0) + this->checkoutScore;
			if (total > 0)
			{
				payScore(this, total, "");
			}
			this->bonusTip = this->_boostSum();
			if (this->bonusTip >= 1)
			{
				this->checkedOutBonusTip = true;
				payScore(this, this->bonusTip, "bonus");
			}
		}
		if (this->completeInteractionOnCheckout)
		{
			this->completeInteraction(nullptr);
		}
	}

	int Customer::getCurrentMoodScore() const
	{
		const int mood = this->getMood();
		return this->moodScores.hasKey(mood) ? this->moodScores.at(mood) : 0;
	}

	// Gives an idle permanent customer a new order. A count of zero or more asks for that many
	// random items and ignores definition; a negative count selects definition. The queue's
	// blacklist applies in both cases, joined with extraBlacklist when one is passed.
	void Customer::startPermanentCustomerOrder(int count, const darray<dstr>& definition, const darray<dstr>* extraBlacklist)
	{
		if (!this->permanent)
		{
			dlog::errorf(logTag, "Cannot create order for customer '%s', not a permanent customer!", this->id.c_str());
			return;
		}
		if (this->getCurrentState() != State::WaitingNeutral)
		{
			dlog::errorf(logTag, "Cannot create order for customer '%s', another order is already being processed!", this->id.c_str());
			return;
		}
		if (this->queue == nullptr)
		{
			dlog::errorf(logTag, "Cannot create order for customer '%s', no queue!", this->id.c_str());
			return;
		}
		darray<dstr> blacklist = this->queue->orderCategoryBlacklist;
		if (extraBlacklist != nullptr)
		{
			blacklist = blacklist.united(*extraBlacklist);
		}
		if (count >= 0)
		{
			this->startOrder(count, blacklist);
		}
		else
		{
			this->_startOrder(definition, blacklist);
		}
		// Must follow the start of the order, which sets waiting to false.
		this->waiting = true;
		for (Customer* follower : this->followers)
		{
			if (follower != nullptr)
			{
				follower->waiting = true;
			}
		}
		this->_resetInterpreter();
		this->_appendScript(this->makePermanentOrderScript());
	}
} // namespace kelda::game
