/*
 * Answers which items, map items, generators and boosts belong to an item set, which is made of
 * interchangeables, groups or both. The two kinds share UpgradeBoostBase, and for boosts the
 * groups count only when there are no interchangeables. Results drawn from dataLookup are computed
 * on first use and kept behind a flag, so the data has to be loaded before they are first asked
 * for. The set owns its interchangeables and groups, but not the items and map items it points to.
 */
#include "kelda/data/ItemSet.h"

#include <cmath>

#include "Owned.h"
#include "Registrar.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Item.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar itemSetRegistration("kelda::data::ItemSet", &ItemSet::_create);
		detail::Registrar interchangeableRegistration("kelda::data::ItemSet::Interchangeable", &ItemSet::Interchangeable::_create);
		detail::Registrar groupRegistration("kelda::data::ItemSet::Group", &ItemSet::Group::_create);

		// The tolerance absorbs rounding in a stored factor: 1.00005 counts as neutral, 1.001 does
		// not.
		bool isNeutralFactor(float value)
		{
			return std::fabs((double)value - 1.0) < 0.0001;
		}

		// Without null entries, which a damaged table may hold.
		darray<Item*> itemTable()
		{
			darray<Item*> items = dataLookup != nullptr ? dataLookup->getItems() : darray<Item*>();
			items.removeAll(nullptr);
			return items;
		}
	} // namespace

	ItemSet::UpgradeBoostBase::~UpgradeBoostBase() = default;

	darray<strova::Variable*> ItemSet::UpgradeBoostBase::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(requiredUses));
		variables.add(STROVA_VARIABLE(boostItemProcessingSpeed));
		variables.add(STROVA_VARIABLE(boostItemOverprocessingSpeed));
		variables.add(STROVA_VARIABLE(boostBonusScore));
		variables.add(STROVA_VARIABLE(boostCustomerWaitingSpeed));
		return variables;
	}

	// Lists the boosts that change something. The speeds are factors, neutral at 1, while the
	// bonus score is an amount, neutral at 0. Processing 1.0, overprocessing 1.0, bonus 5 and
	// waiting 0.8 give BonusScore and CustomerWaitingSpeed.
	darray<int> ItemSet::UpgradeBoostBase::getBoostTypes() const
	{
		darray<int> types;
		if (!isNeutralFactor(this->boostItemProcessingSpeed))
		{
			types.add(ItemProcessingSpeed);
		}
		if (!isNeutralFactor(this->boostItemOverprocessingSpeed))
		{
			types.add(ItemOverprocessingSpeed);
		}
		if (this->boostBonusScore != 0)
		{
			types.add(BonusScore);
		}
		if (!isNeutralFactor(this->boostCustomerWaitingSpeed))
		{
			types.add(CustomerWaitingSpeed);
		}
		return types;
	}

	ItemSet::Interchangeable::~Interchangeable() = default;

	strova::Serializable* ItemSet::Interchangeable::_create()
	{
		return new Interchangeable();
	}

	ItemSet::Group::~Group() = default;

	strova::Serializable* ItemSet::Group::_create()
	{
		return new Group();
	}

	darray<strova::Variable*> ItemSet::Group::getVariables()
	{
		darray<strova::Variable*> variables = UpgradeBoostBase::getVariables();
		variables.add(STROVA_VARIABLE(imageName));
		variables.add(STROVA_VARIABLE(itemNames));
		return variables;
	}

	// Looks the names up one by one and leaves out those the group does not have: with itemNames
	// a, b, c, the names c, x, a find the indices 2 and 0.
	darray<int> ItemSet::Group::findItemIndices(const darray<dstr>& names) const
	{
		darray<int> indices;
		for (const dstr& name : names)
		{
			const int index = this->itemNames.indexOf(name);
			if (index >= 0)
			{
				indices.add(index);
			}
		}
		indices.removeDuplicates();
		return indices;
	}

	// Only the two owned lists are deleted. The cached maps and lists hold further pointers to
	// these entries and to objects of the data tables, which must not be freed here.
	ItemSet::~ItemSet()
	{
		detail::deleteOwned(this->interchangeables);
		detail::deleteOwned(this->groups);
	}

	strova::Serializable* ItemSet::_create()
	{
		return new ItemSet();
	}

	darray<strova::Variable*> ItemSet::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_OWNED(interchangeables));
		variables.add(STROVA_OWNED(groups));
		return variables;
	}

	// Null entries and repeats drop out, so positions in the result do not match those in
	// interchangeables.
	darray<dstr> ItemSet::getInterchangeableNames() const
	{
		darray<dstr> names;
		for (const Interchangeable* interchangeable : this->interchangeables)
		{
			if (interchangeable == nullptr)
			{
				continue;
			}
			names.add(interchangeable->name);
		}
		names.removeDuplicates();
		return names;
	}

	// Joins the names of both kinds, even where the interchangeables hide the groups for boosts.
	darray<dstr> ItemSet::getItemNames() const
	{
		darray<dstr> names = this->getInterchangeableNames();
		for (const Group* group : this->groups)
		{
			if (group == nullptr)
			{
				continue;
			}
			names.add(group->itemNames);
		}
		names.removeDuplicates();
		return names;
	}

	// One interchangeable and three groups give one boost. The choice goes by list size, so a list
	// holding nothing but null entries still hides the groups and gives an empty result. The
	// returned pointers stay owned by the set.
	darray<ItemSet::UpgradeBoostBase*> ItemSet::getUpgradeBoosts() const
	{
		darray<UpgradeBoostBase*> boosts;
		if (this->interchangeables.size() > 0)
		{
			for (Interchangeable* interchangeable : this->interchangeables)
			{
				if (interchangeable == nullptr)
				{
					continue;
				}
				boosts.add(interchangeable);
			}
		}
		else
		{
			for (Group* group : this->groups)
			{
				if (group == nullptr)
				{
					continue;
				}
				boosts.add(group);
			}
		}
		return boosts;
	}

	// Returns the first boost of that name, or null. A group can be found only in a set without
	// interchangeables.
	ItemSet::UpgradeBoostBase* ItemSet::findUpgradeBoost(const dstr& name) const
	{
		for (UpgradeBoostBase* boost : this->getUpgradeBoosts())
		{
			if (boost->name == name)
			{
				return boost;
			}
		}
		return nullptr;
	}

	// Chooses between the two kinds by the same test as getUpgradeBoosts, so the boosts listed
	// there are the keys here. Both tests have to change together.
	dmap<ItemSet::UpgradeBoostBase*, darray<Item*>> ItemSet::getUpgradeBoostItemMap()
	{
		if (this->interchangeables.size() > 0)
		{
			this->_computeInterchangeableItems();
			return this->interchangeableItems;
		}
		this->_computeGroupItems();
		return this->groupItems;
	}

	// A boost that is not a key, such as a group in a set with interchangeables, gives an empty
	// list.
	darray<Item*> ItemSet::getUpgradeBoostItems(UpgradeBoostBase* upgradeBoost)
	{
		const dmap<UpgradeBoostBase*, darray<Item*>> items = this->getUpgradeBoostItemMap();
		auto found = items.find(upgradeBoost);
		return found != items.end() ? found->second : darray<Item*>();
	}

	// An item is affected when it is the interchangeable itself or is made from it over any number
	// of steps. A boost for bread thus also covers a sandwich whose combo sequence contains bread.
	void ItemSet::_computeInterchangeableItems()
	{
		if (this->interchangeableItemsComputed)
		{
			return;
		}
		// Set whatever the outcome: without a dataLookup the lists come out empty, and later calls
		// return them as they are.
		this->interchangeableItemsComputed = true;
		const darray<Item*> items = itemTable();
		for (Interchangeable* interchangeable : this->interchangeables)
		{
			if (interchangeable == nullptr)
			{
				continue;
			}
			darray<Item*> affected;
			for (Item* item : items)
			{
				if (item->name == interchangeable->name || item->getCompleteComboSequence().has(interchangeable->name))
				{
					affected.add(item);
				}
			}
			this->interchangeableItems[interchangeable] = affected;
		}
	}

	// Like the interchangeable case, except that one matching name of the group is enough. An item
	// that matches several names is added once, and an item that matches two groups stands under
	// both.
	void ItemSet::_computeGroupItems()
	{
		if (this->groupItemsComputed)
		{
			return;
		}
		this->groupItemsComputed = true;
		const darray<Item*> items = itemTable();
		for (Group* group : this->groups)
		{
			if (group == nullptr)
			{
				continue;
			}
			darray<Item*> affected;
			// A group without names affects nothing, so the scan is skipped, but it still gets its
			// empty entry in the map.
			if (group->itemNames.size() > 0)
			{
				for (Item* item : items)
				{
					if (group->itemNames.has(item->name) || item->getCompleteComboSequence().containsAny(group->itemNames))
					{
						affected.add(item);
					}
				}
			}
			this->groupItems[group] = affected;
		}
	}

	// The result runs parallel to interchangeables: entry 2 belongs to interchangeable 2. Where no
	// map item carries the name the entry is null, so callers must check; of several matches the
	// first in the table is taken.
	darray<MapItem*> ItemSet::getMapItems()
	{
		if (!this->mapItemsComputed)
		{
			this->mapItemsComputed = true;
			const darray<MapItem*> table = dataLookup != nullptr ? dataLookup->getMapItems() : darray<MapItem*>();
			for (const Interchangeable* interchangeable : this->interchangeables)
			{
				if (interchangeable == nullptr)
				{
					// Holds the place, since skipping the null entry would shift all later
					// positions.
					this->mapItems.add(nullptr);
					continue;
				}
				MapItem* found = nullptr;
				for (MapItem* mapItem : table)
				{
					if (mapItem != nullptr && mapItem->itemName == interchangeable->name)
					{
						found = mapItem;
						break;
					}
				}
				this->mapItems.add(found);
			}
		}
		return this->mapItems;
	}

	// Follows the same positional rule as getMapItems. A generator can offer several names, so the
	// same one may stand at more than one position.
	darray<MapItemGenerator*> ItemSet::getMapItemGenerators()
	{
		if (!this->mapItemGeneratorsComputed)
		{
			this->mapItemGeneratorsComputed = true;
			const darray<MapItemGenerator*> table =
			    dataLookup != nullptr ? dataLookup->getMapItemGenerators() : darray<MapItemGenerator*>();
			for (const Interchangeable* interchangeable : this->interchangeables)
			{
				if (interchangeable == nullptr)
				{
					this->mapItemGenerators.add(nullptr);
					continue;
				}
				MapItemGenerator* found = nullptr;
				for (MapItemGenerator* generator : table)
				{
					if (generator != nullptr && generator->getItemNames().has(interchangeable->name))
					{
						found = generator;
						break;
					}
				}
				this->mapItemGenerators.add(found);
			}
		}
		return this->mapItemGenerators;
	}

	// Names need not be unique among the interchangeables, so all matches are returned in list
	// order.
	darray<ItemSet::Interchangeable*> ItemSet::findInterchangeablesByName(const dstr& name) const
	{
		darray<Interchangeable*> found;
		for (Interchangeable* interchangeable : this->interchangeables)
		{
			if (interchangeable == nullptr)
			{
				continue;
			}
			if (interchangeable->name == name)
			{
				found.add(interchangeable);
			}
		}
		return found;
	}

	// Walks the interchangeables and not the names, which keeps list order and prevents a name
	// given twice from adding its match twice.
	darray<ItemSet::Interchangeable*> ItemSet::findInterchangeablesByNames(const darray<dstr>& names) const
	{
		darray<Interchangeable*> found;
		for (Interchangeable* interchangeable : this->interchangeables)
		{
			if (interchangeable == nullptr)
			{
				continue;
			}
			if (names.has(interchangeable->name))
			{
				found.add(interchangeable);
			}
		}
		return found;
	}

	darray<ItemSet::Group*> ItemSet::findGroupsByItemName(const dstr& name) const
	{
		darray<Group*> found;
		for (Group* group : this->groups)
		{
			if (group == nullptr)
			{
				continue;
			}
			if (group->itemNames.has(name))
			{
				found.add(group);
			}
		}
		return found;
	}

	// A group appears once, however many of the names it contains.
	darray<ItemSet::Group*> ItemSet::findGroupsByItemNames(const darray<dstr>& names) const
	{
		darray<Group*> found;
		for (Group* group : this->groups)
		{
			if (group == nullptr)
			{
				continue;
			}
			if (group->itemNames.containsAny(names))
			{
				found.add(group);
			}
		}
		return found;
	}

	// The indices are positions within the separate groups, merged without telling which group
	// they came from: the groups a, b and c, a give 0 and 1 for the name a.
	darray<int> ItemSet::findGroupItemIndices(const darray<dstr>& names) const
	{
		darray<int> indices;
		for (const Group* group : this->groups)
		{
			if (group == nullptr)
			{
				continue;
			}
			indices.add(group->findItemIndices(names));
		}
		indices.removeDuplicates();
		return indices;
	}
} // namespace kelda::data
