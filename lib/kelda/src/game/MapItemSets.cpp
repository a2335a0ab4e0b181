/*
 * Switches a map's items and generators between the variants of an item set and keeps the choice
 * in the profile. A set with interchangeables lets its objects trade variants among themselves; a
 * set with groups moves each object to the item at the same position in another group. The
 * single-index setters find the set's objects by item name, plan new definition names and then
 * rebind, so a check that fails while planning leaves the objects of that kind as they were.
 * currentItemSetLevels holds the chosen index by set name, while the load and save functions deal
 * with the profile alone.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"

namespace kelda::game
{
	namespace
	{
		// registerProfileDefaults in kelda.cpp sets empty defaults under the same literals, so a
		// key has to change in both places.
		const char* const interchangeablesKey = "ItemSetInterchangeables";
		const char* const groupsKey = "ItemSetGroups";
		const char* const upgradableLevelsKey = "UpgradableLevels";

		// Turns {2, 0, 1} into "2,0,1", the stored form that loadItemSetInterchangeableIndices
		// splits again; log lines use it too.
		dstr joinIndices(const darray<int>& indices)
		{
			darray<dstr> parts;
			for (int index : indices)
			{
				parts.add(dstr(std::to_string(index)));
			}
			return dorvik::joined(parts, ",");
		}

		// A whole decimal int, nothing else: profile text is outside input.
		bool parseDecimal(const dstr& text, int& value)
		{
			// strtol reads empty text as 0 and leaves end on the terminator, so without this test
			// an empty string would pass as 0.
			if (text.empty())
			{
				return false;
			}
			// strtol reports overflow through errno but does not reset it on success, so an older
			// value would look like a failure.
			errno = 0;
			char* end = nullptr;
			const long parsed = std::strtol(text.c_str(), &end, 10);
			// "12x" stops end at the x and is refused. The int bounds matter where long is wider:
			// 3000000000 fits a 64-bit long but not an int. value is written only on success.
			if (errno != 0 || end == nullptr || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX)
			{
				return false;
			}
			value = (int)parsed;
			return true;
		}

		// Reads the whole map, alters one entry and writes the map back, so that the other entries
		// are carried along. Without a profile nothing is stored.
		void storeInt(const char* key, const dstr& entryKey, int value)
		{
			if (ludra::profile == nullptr)
			{
				return;
			}
			dmap<dstr, dstr> stored = ludra::profile->getMap(key);
			stored[entryKey] = dstr(std::to_string(value));
			ludra::profile->setMap(key, stored);
		}

		bool itemNamesMeet(const darray<dstr>& names, const darray<dstr>& setNames)
		{
			for (const dstr& name : names)
			{
				if (setNames.has(name))
				{
					return true;
				}
			}
			return false;
		}

		// The names each object of one kind takes when the object gets variant index; the rest of the
		// set gives way (the freed variant first, then the next free ones). False, logged, when the set's
		// items hold variants that cannot be untangled; nothing is changed then.
		template <class T>
		bool planInterchangeableSwap(const darray<dstr>& variants, int index, T* object, const darray<T*>& members, const dstr& itemSetName,
		                             dmap<T*, dstr>& plan)
		{
			// Works on copies and reports through plan alone; index is used unchecked, so it has
			// to lie within variants. Example: variants A, B, C, the object on A, two others on B
			// and C, index 2. The object gets C, the holder of C clashes and takes the freed A,
			// and the holder of B meets no clash and stays out of the plan.
			darray<dstr> remaining = variants;
			darray<T*> others = members;
			others.remove(object);
			dstr freed = object->dataName;
			const dstr chosen = remaining[index];
			plan[object] = chosen;
			remaining.remove(chosen);
			// Names handed out so far. A member that still holds one of them has to move, and its
			// new name joins the list, so one swap can push on a chain of others.
			darray<dstr> taken = {chosen};
			while (remaining.size() > 0)
			{
				T* clash = nullptr;
				for (T* other : others)
				{
					if (taken.has(other->dataName))
					{
						clash = other;
						break;
					}
				}
				if (clash == nullptr)
				{
					break;
				}
				dstr name;
				if (!freed.empty())
				{
					// freed is missing here if it is the chosen name itself or no variant at all.
					// For example, the object asks for the A it already holds while another member
					// holds A too.
					if (!remaining.has(freed))
					{
						dlog::errorf(logTag, "Cannot set interchangeable index, '%s' of MapObject '%s' is held twice in ItemSet '%s'!",
						             freed.c_str(), object->id.c_str(), itemSetName.c_str());
						return false;
					}
					remaining.remove(freed);
					name = freed;
					freed = "";
				}
				else
				{
					// The freed name is given away, so the first one left is taken. If another
					// member still holds it, that member becomes the clash of a later pass.
					name = remaining.removeFirst();
				}
				plan[clash] = name;
				taken.add(name);
				others.remove(clash);
			}
			return true;
		}

		// _resolveDataObject takes no name, so the new one has to be in dataName before the call.
		template <class T> void rebind(T* object, const dstr& name)
		{
			object->dataName = name;
			object->_resolveDataObject();
		}
	} // namespace

	// Lists the map's items and generators under each set they share names with. A set gets an
	// entry only when its names meet those in use for that kind, so callers can read a missing
	// entry as absent from this map. Both results are emptied first, even if dataLookup is null.
	void Map::findItemSets(ItemSetMapItems& mapItemsResult, ItemSetGenerators& generatorsResult) const
	{
		mapItemsResult.clear();
		generatorsResult.clear();
		if (dataLookup == nullptr)
		{
			return;
		}
		darray<dstr> mapItemNames;
		for (MapItem* mapItem : this->mapItems)
		{
			mapItemNames.add(mapItem->getUsedItemNames());
		}
		mapItemNames.removeDuplicates();
		darray<dstr> generatorNames;
		for (MapItemGenerator* generator : this->mapItemGenerators)
		{
			generatorNames.add(generator->getUsedItemNames());
		}
		generatorNames.removeDuplicates();
		for (data::ItemSet* itemSet : dataLookup->getItemSets())
		{
			if (itemSet == nullptr)
			{
				continue;
			}
			const darray<dstr> setNames = itemSet->getItemNames();
			if (itemNamesMeet(mapItemNames, setNames))
			{
				darray<MapItem*>& members = mapItemsResult[itemSet];
				for (MapItem* mapItem : this->mapItems)
				{
					if (setNames.has(mapItem->getItemName()))
					{
						members.add(mapItem);
					}
				}
			}
			if (itemNamesMeet(generatorNames, setNames))
			{
				darray<MapItemGenerator*>& members = generatorsResult[itemSet];
				for (MapItemGenerator* generator : this->mapItemGenerators)
				{
					if (itemNamesMeet(generator->getUsedItemNames(), setNames))
					{
						members.add(generator);
					}
				}
			}
		}
	}

	void Map::_findItemSetMapItems(data::ItemSet* itemSet, darray<MapItem*>& mapItemsResult,
	                               darray<MapItemGenerator*>& generatorsResult) const
	{
		mapItemsResult.clear();
		generatorsResult.clear();
		if (itemSet == nullptr)
		{
			return;
		}
		const darray<dstr> setNames = itemSet->getItemNames();
		for (MapItem* mapItem : this->mapItems)
		{
			if (setNames.has(mapItem->getItemName()))
			{
				mapItemsResult.add(mapItem);
			}
		}
		for (MapItemGenerator* generator : this->mapItemGenerators)
		{
			if (itemNamesMeet(generator->getUsedItemNames(), setNames))
			{
				generatorsResult.add(generator);
			}
		}
	}

	// A null set and a set without an entry both give 0, which is also a valid index, so the
	// result cannot tell "never set" from "first".
	int Map::getCurrentItemSetLevel(const data::ItemSet* itemSet) const
	{
		if (itemSet == nullptr)
		{
			return 0;
		}
		auto entry = this->currentItemSetLevels.find(itemSet->name);
		return entry != this->currentItemSetLevels.end() ? entry->second : 0;
	}

	// Gives object the variant at index and moves other members out of its way. The map item half
	// and the generator half take the same steps: check that object is a member, list the variant
	// names, plan, rebind. The index is recorded last, so a half that is refused does not record
	// it.
	void Map::setItemSetInterchangeableIndex(data::ItemSet* itemSet, int index, tarvos::game::MapObject* object)
	{
		if (itemSet == nullptr)
		{
			return;
		}
		const char* setName = itemSet->name.c_str();
		const int count = itemSet->interchangeables.size();
		if (count == 0)
		{
			dlog::errorf(logTag, "Cannot set interchangeable index, no interchangeables defined in ItemSet '%s'!", setName);
			return;
		}
		if (index >= count)
		{
			dlog::errorf(logTag, "Cannot set interchangeable index to %d, there are only %d interchangeables in ItemSet '%s'!", index,
			             count, setName);
			return;
		}
		if (index < 0)
		{
			dlog::errorf(logTag, "Cannot set interchangeable index to %d in ItemSet '%s', indices start at 0!", index, setName);
			return;
		}
		if (object == nullptr)
		{
			dlog::errorf(logTag, "Cannot set interchangeable index in ItemSet '%s' without a MapObject!", setName);
			return;
		}
		ItemSetMapItems setMapItems;
		ItemSetGenerators setGenerators;
		this->findItemSets(setMapItems, setGenerators);
		auto mapItemEntry = setMapItems.find(itemSet);
		if (mapItemEntry != setMapItems.end())
		{
			auto* mapItem = dynamic_cast<MapItem*>(object);
			if (mapItem == nullptr)
			{
				dlog::errorf(logTag, "Cannot set interchangeable index, MapObject '%s' is not a MapItem!", object->id.c_str());
				return;
			}
			if (!mapItemEntry->second.has(mapItem))
			{
				dlog::errorf(logTag, "Cannot set interchangeable index, MapItem '%s' does not belong to ItemSet '%s'!", object->id.c_str(),
				             setName);
				return;
			}
			// Addressed by index, so the list has to keep the set's order. A missing definition
			// therefore ends the call: skipping B in A, B, C would put C at 1 and leave index 2
			// past the end.
			darray<dstr> variants;
			for (data::MapItem* definition : itemSet->getMapItems())
			{
				if (definition == nullptr)
				{
					dlog::error(logTag, "Cannot set interchangeable index, could not find a MapItem for every interchangeable!");
					return;
				}
				variants.add(definition->name);
			}
			// Planning reads the members' current dataName to find clashes, so no object may be
			// rebound before the plan is complete.
			dmap<MapItem*, dstr> plan;
			if (!planInterchangeableSwap(variants, index, mapItem, mapItemEntry->second, itemSet->name, plan))
			{
				return;
			}
			for (auto& [member, name] : plan)
			{
				rebind(member, name);
			}
			this->currentItemSetLevels[itemSet->name] = index;
		}
		auto generatorEntry = setGenerators.find(itemSet);
		if (generatorEntry != setGenerators.end())
		{
			auto* generator = dynamic_cast<MapItemGenerator*>(object);
			if (generator == nullptr)
			{
				dlog::errorf(logTag, "Cannot set interchangeable index, MapObject '%s' is not a MapItemGenerator!", object->id.c_str());
				return;
			}
			if (!generatorEntry->second.has(generator))
			{
				dlog::errorf(logTag, "Cannot set interchangeable index, MapItem '%s' does not belong to ItemSet '%s'!", object->id.c_str(),
				             setName);
				return;
			}
			darray<dstr> variants;
			for (data::MapItemGenerator* definition : itemSet->getMapItemGenerators())
			{
				if (definition == nullptr)
				{
					dlog::error(logTag, "Cannot set interchangeable index, could not find a MapItemGenerator for every interchangeable!");
					return;
				}
				variants.add(definition->name);
			}
			dmap<MapItemGenerator*, dstr> plan;
			if (!planInterchangeableSwap(variants, index, generator, generatorEntry->second, itemSet->name, plan))
			{
				return;
			}
			for (auto& [member, name] : plan)
			{
				rebind(member, name);
			}
			this->currentItemSetLevels[itemSet->name] = index;
		}
	}

	// Tells which interchangeable each object holds now: map items first, then generators, each in
	// map order. setItemSetInterchangeableIndices walks the objects in the same order, so a place
	// in the list stands for an object; objects holding variants 1 and 0 give {1, 0}.
	darray<int> Map::findItemSetInterchangeableIndices(data::ItemSet* itemSet) const
	{
		darray<int> result;
		if (itemSet == nullptr)
		{
			return result;
		}
		if (itemSet->interchangeables.size() == 0)
		{
			dlog::errorf(logTag, "Cannot get interchangeables indices, interchangeables not defined in ItemSet '%s'!",
			             itemSet->name.c_str());
			return result;
		}
		darray<MapItem*> setMapItems;
		darray<MapItemGenerator*> setGenerators;
		this->_findItemSetMapItems(itemSet, setMapItems, setGenerators);
		darray<MapItemBase*> objects;
		for (MapItem* mapItem : setMapItems)
		{
			objects.add(mapItem);
		}
		for (MapItemGenerator* generator : setGenerators)
		{
			objects.add(generator);
		}
		darray<dstr> names;
		for (data::MapItem* definition : itemSet->getMapItems())
		{
			if (definition != nullptr)
			{
				names.add(definition->name);
			}
		}
		for (data::MapItemGenerator* definition : itemSet->getMapItemGenerators())
		{
			if (definition != nullptr)
			{
				names.add(definition->name);
			}
		}
		const darray<dstr> interchangeableNames = itemSet->getInterchangeableNames();
		for (MapItemBase* object : objects)
		{
			// An object can share an item name with the set and yet be bound to another
			// definition. It gets no index, just as the setter leaves it alone.
			if (!names.has(object->dataName))
			{
				continue;
			}
			const darray<dstr> used = object->getUsedItemNames();
			for (int i = 0; i < interchangeableNames.size(); ++i)
			{
				if (used.has(interchangeableNames[i]))
				{
					result.add(i);
					break;
				}
			}
		}
		return result;
	}

	// Binds each affected object to the definition its index names: {1, 0} gives the first object
	// definitions[1] and the second definitions[0]. Positions count through the map item
	// definitions, then the generator definitions.
	void Map::setItemSetInterchangeableIndices(data::ItemSet* itemSet, const darray<int>& indices)
	{
		if (itemSet == nullptr)
		{
			return;
		}
		const char* setName = itemSet->name.c_str();
		if (itemSet->interchangeables.size() == 0)
		{
			dlog::errorf(logTag, "Cannot set interchangeables indices, interchangeables not defined in ItemSet '%s'!", setName);
			return;
		}
		if (indices.removedDuplicates().size() != indices.size())
		{
			dlog::errorf(logTag, "Cannot set interchangeables indices in ItemSet '%s', there are duplicates: %s", setName,
			             joinIndices(indices).c_str());
			return;
		}
		darray<MapItem*> setMapItems;
		darray<MapItemGenerator*> setGenerators;
		this->_findItemSetMapItems(itemSet, setMapItems, setGenerators);
		darray<dstr> definitions;
		for (data::MapItem* definition : itemSet->getMapItems())
		{
			if (definition != nullptr)
			{
				definitions.add(definition->name);
			}
		}
		for (data::MapItemGenerator* definition : itemSet->getMapItemGenerators())
		{
			if (definition != nullptr)
			{
				definitions.add(definition->name);
			}
		}
		darray<MapItemBase*> affected;
		for (MapItem* mapItem : setMapItems)
		{
			if (definitions.has(mapItem->dataName))
			{
				affected.add(mapItem);
			}
		}
		for (MapItemGenerator* generator : setGenerators)
		{
			if (definitions.has(generator->dataName))
			{
				affected.add(generator);
			}
		}
		darray<int> chosen = indices;
		// A list of another length does not fit the objects, for instance when nothing is stored.
		// It is replaced by a plain count from 0, so three objects with one stored index get {0,
		// 1, 2}.
		if (chosen.size() != affected.size())
		{
			chosen.clear();
			for (int i = 0; i < affected.size(); ++i)
			{
				chosen.add(i);
			}
		}
		// Checked whole before anything rebinds: stored indices come from the profile.
		for (int index : chosen)
		{
			if (index < 0 || index >= definitions.size())
			{
				dlog::errorf(logTag, "Cannot set interchangeables indices in ItemSet '%s', index %d is outside its %d definitions: %s",
				             setName, index, definitions.size(), joinIndices(chosen).c_str());
				return;
			}
		}
		for (int i = 0; i < affected.size(); ++i)
		{
			rebind(affected[i], definitions[chosen[i]]);
		}
	}

	// Moves the set to another group by position. With groups {a0, b0} and {a1, b1}, a map item
	// holding b0 sits at position 1, so group index 1 takes it to b1 and then to the first
	// definition whose item is b1. Sets with interchangeables are refused.
	void Map::setItemSetGroupIndex(data::ItemSet* itemSet, int groupIndex)
	{
		if (itemSet == nullptr)
		{
			return;
		}
		const char* setName = itemSet->name.c_str();
		if (itemSet->interchangeables.size() > 0)
		{
			dlog::errorf(logTag, "Cannot set group index, interchangeables are defined in ItemSet '%s'!", setName);
			return;
		}
		const int count = itemSet->groups.size();
		if (groupIndex >= count)
		{
			dlog::errorf(logTag, "Cannot set group index to %d, there are only %d groups in ItemSet '%s'!", groupIndex, count, setName);
			return;
		}
		if (groupIndex < 0)
		{
			dlog::errorf(logTag, "Cannot set group index to %d in ItemSet '%s', indices start at 0!", groupIndex, setName);
			return;
		}
		const data::ItemSet::Group* chosen = itemSet->groups[groupIndex];
		darray<MapItem*> setMapItems;
		darray<MapItemGenerator*> setGenerators;
		this->_findItemSetMapItems(itemSet, setMapItems, setGenerators);
		if (setMapItems.size() > 0)
		{
			dmap<MapItem*, dstr> plan;
			for (MapItem* mapItem : setMapItems)
			{
				const dstr itemName = mapItem->getItemName();
				int position = -1;
				// The item may come from whichever group is current, so the groups are searched in
				// order and the first one holding it decides the position.
				for (const data::ItemSet::Group* group : itemSet->groups)
				{
					position = group->itemNames.indexOf(itemName);
					if (position >= 0)
					{
						break;
					}
				}
				if (position < 0)
				{
					dlog::errorf(logTag, "Cannot find MapItem '%s' item names in ItemSet '%s'! This shouldn't ever happen!",
					             mapItem->dataName.c_str(), setName);
					continue;
				}
				if (position >= chosen->itemNames.size())
				{
					dlog::errorf(logTag, "Cannot set group index to %d in ItemSet '%s', MapItem '%s' holds position %d of only %d!",
					             groupIndex, setName, mapItem->id.c_str(), position, chosen->itemNames.size());
					return;
				}
				// Without dataLookup this runs over an empty list. An item with no matching
				// definition gets no plan entry and keeps its name.
				for (data::MapItem* definition : dataLookup != nullptr ? dataLookup->getMapItems() : darray<data::MapItem*>())
				{
					if (definition != nullptr && definition->itemName == chosen->itemNames[position])
					{
						plan[mapItem] = definition->name;
						break;
					}
				}
			}
			for (MapItem* mapItem : setMapItems)
			{
				auto entry = plan.find(mapItem);
				if (entry != plan.end() && entry->second != mapItem->dataName)
				{
					rebind(mapItem, entry->second);
				}
			}
			this->currentItemSetLevels[itemSet->name] = groupIndex;
		}
		if (setGenerators.size() > 0)
		{
			dmap<MapItemGenerator*, dstr> plan;
			for (MapItemGenerator* generator : setGenerators)
			{
				// A generator can offer several items and so match several positions; the first
				// one decides.
				const darray<int> positions = itemSet->findGroupItemIndices(generator->getUsedItemNames());
				if (positions.size() == 0)
				{
					dlog::errorf(logTag, "Cannot find MapItemGenerator '%s' item names in ItemSet '%s'! This shouldn't ever happen!",
					             generator->dataName.c_str(), setName);
					continue;
				}
				const int position = positions[0];
				if (position < 0 || position >= chosen->itemNames.size())
				{
					dlog::errorf(logTag,
					             "Cannot set group index to %d in ItemSet '%s', MapItemGenerator '%s' holds position %d of only %d!",
					             groupIndex, setName, generator->id.c_str(), position, chosen->itemNames.size());
					return;
				}
				for (data::MapItemGenerator* definition :
				     dataLookup != nullptr ? dataLookup->getMapItemGenerators() : darray<data::MapItemGenerator*>())
				{
					if (definition != nullptr && definition->getItemNames().has(chosen->itemNames[position]))
					{
						plan[generator] = definition->name;
						break;
					}
				}
			}
			for (MapItemGenerator* generator : setGenerators)
			{
				auto entry = plan.find(generator);
				if (entry != plan.end() && entry->second != generator->dataName)
				{
					rebind(generator, entry->second);
				}
			}
			this->currentItemSetLevels[itemSet->name] = groupIndex;
		}
	}

	// Adds up how often the boost's items were served. Counts of 12 and 5 plus a third item
	// without an entry give 17. A boost that is not one of the set's own gives 0.
	int Map::getUpgradeBoostBaseUses(data::ItemSet* itemSet, data::ItemSet::UpgradeBoostBase* upgradeBoost)
	{
		if (itemSet == nullptr || upgradeBoost == nullptr || !itemSet->getUpgradeBoosts().has(upgradeBoost))
		{
			return 0;
		}
		const dmap<dstr, int> served = ludra::Profile::getIntMap("ItemsServed");
		int uses = 0;
		for (data::Item* item : itemSet->getUpgradeBoostItems(upgradeBoost))
		{
			if (item == nullptr)
			{
				continue;
			}
			auto entry = served.find(item->name);
			if (entry != served.end())
			{
				uses += entry->second;
			}
		}
		return uses;
	}

	// An empty list can mean no profile, no entry or unreadable text. Given to
	// setItemSetInterchangeableIndices, it does not match the number of affected objects and leads
	// to the default order. The range is left for that setter to check.
	darray<int> Map::loadItemSetInterchangeableIndices(const data::ItemSet* itemSet)
	{
		darray<int> result;
		if (itemSet == nullptr || ludra::profile == nullptr)
		{
			return result;
		}
		const dmap<dstr, dstr> stored = ludra::profile->getMap(interchangeablesKey);
		auto entry = stored.find(itemSet->name);
		if (entry == stored.end())
		{
			return result;
		}
		for (const dstr& part : entry->second.split(',', -1, true))
		{
			int value = 0;
			if (!parseDecimal(part, value))
			{
				dlog::errorf(logTag, "ItemSet '%s': stored interchangeable indices '%s' are not decimal numbers, they are ignored!",
				             itemSet->name.c_str(), entry->second.c_str());
				// Dropping just the bad part would shift the later indices on to other objects, so
				// the whole list goes.
				return {};
			}
			result.add(value);
		}
		return result;
	}

	void Map::saveItemSetInterchangeableIndices(const data::ItemSet* itemSet, const darray<int>& indices)
	{
		if (itemSet == nullptr || ludra::profile == nullptr)
		{
			return;
		}
		dmap<dstr, dstr> stored = ludra::profile->getMap(interchangeablesKey);
		stored[itemSet->name] = joinIndices(indices);
		ludra::profile->setMap(interchangeablesKey, stored);
	}

	void Map::saveItemSetGroupIndex(const data::ItemSet* itemSet, int index)
	{
		if (itemSet == nullptr)
		{
			return;
		}
		// With three groups, 7 is stored as 2 and -1 as 0. The inner max covers a set without
		// groups: std::clamp needs an upper bound that is not below the lower one.
		storeInt(groupsKey, itemSet->name, std::clamp(index, 0, std::max(itemSet->groups.size() - 1, 0)));
	}

	void Map::saveUpgradableLevel(const Upgradable* upgradable) const
	{
		if (upgradable == nullptr)
		{
			return;
		}
		// The map name in the key keeps equal ids on different maps apart. Upgradable::setLevel
		// leaves -1 when there are no levels, and that is stored as 0.
		storeInt(upgradableLevelsKey, this->name + "|" + upgradable->id, std::clamp(upgradable->level, 0, upgradable->levels.size()));
	}
} // namespace kelda::game
