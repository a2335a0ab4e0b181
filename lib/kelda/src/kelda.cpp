#include "kelda/kelda.h"

#include "kelda/DataLookup.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"

namespace kelda
{
	dstr logTag = "kelda";
	DataLookup* dataLookup = nullptr;

	DataLookup::~DataLookup() = default;

	namespace
	{
		template <class T> T* findByName(const darray<T*>& definitions, const dstr& name)
		{
			for (T* definition : definitions)
			{
				if (definition != nullptr && definition->name == name)
				{
					return definition;
				}
			}
			return nullptr;
		}
	} // namespace

	data::MapItem* DataLookup::findMapItem(const dstr& name) const
	{
		return findByName(this->getMapItems(), name);
	}

	data::MapItemGenerator* DataLookup::findMapItemGenerator(const dstr& name) const
	{
		return findByName(this->getMapItemGenerators(), name);
	}

	data::MapItemProcessor* DataLookup::findMapItemProcessor(const dstr& name) const
	{
		return findByName(this->getMapItemProcessors(), name);
	}

	data::Level* DataLookup::findLevel(const dstr& name) const
	{
		return findByName(this->getLevels(), name);
	}

	darray<data::ItemSet*> DataLookup::findItemSetsByItemNames(const darray<dstr>& names) const
	{
		darray<data::ItemSet*> result;
		for (data::ItemSet* itemSet : this->getItemSets())
		{
			if (itemSet == nullptr)
			{
				continue;
			}
			const darray<dstr> itemNames = itemSet->getItemNames();
			for (const dstr& name : names)
			{
				if (itemNames.has(name))
				{
					result.add(itemSet);
					break;
				}
			}
		}
		return result;
	}
} // namespace kelda
