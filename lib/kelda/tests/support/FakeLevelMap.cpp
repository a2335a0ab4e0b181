/*
 * Swaps the global "MapObject" factory for as long as one map lives and answers definition lookups
 * from the test's data. The constructor keeps the factory it finds and the destructor puts it
 * back, so two such maps must be destroyed in the reverse order of their construction. Lookups go
 * through the global dataLookup and give null unless it points at a DataDouble.
 */
#include "support/FakeLevelMap.h"

#include "kelda/kelda.h"
#include "support/DataDouble.h"
#include "tarvos/game/MapObjectGroup.h"

namespace kelda::test
{
	namespace
	{
		tarvos::game::MapObject* makeMapObject(tarvos::data::MapObject* definition)
		{
			auto* object = new tarvos::game::MapObject();
			if (definition != nullptr)
			{
				object->setDataObject(definition);
			}
			return object;
		}
	} // namespace

	FakeLevelMap::FakeLevelMap()
	{
		this->setOwner(&this->standIn);
		auto factory = tarvos::mapObjectFactories.find("MapObject");
		this->savedFactory = factory != tarvos::mapObjectFactories.end() ? factory->second : nullptr;
		// Erased first so that the registration below meets no entry under this key.
		tarvos::mapObjectFactories.erase("MapObject");
		tarvos::registerMapObjectFactory("MapObject", &makeMapObject);
	}

	FakeLevelMap::~FakeLevelMap()
	{
		tarvos::unregisterMapObjectFactory("MapObject");
		if (this->savedFactory != nullptr)
		{
			tarvos::registerMapObjectFactory("MapObject", this->savedFactory);
		}
		// The objects go while the factory's definitions still stand.
		this->reset();
	}

	tarvos::data::MapObject* FakeLevelMap::findMapObjectData(const dstr& typeKey, const dstr& name) const
	{
		auto* data = dynamic_cast<DataDouble*>(dataLookup);
		return data != nullptr ? data->findTypedMapObject(typeKey, name) : nullptr;
	}

	void FakeLevelMap::Owner::releasePointer(tarvos::game::MapObject* object)
	{
		// Releasing the hovered object clears all three pointers, while releasing a pushed or
		// selected one leaves the hover in place.
		if (this->map->hovered == object)
		{
			this->map->hovered = this->map->pushed = this->map->selected = nullptr;
		}
		else if (this->map->pushed == object || this->map->selected == object)
		{
			this->map->pushed = this->map->selected = nullptr;
		}
	}

	darray<tarvos::game::MapObject*> FakeLevelMap::groupOf(tarvos::game::MapObject* member) const
	{
		darray<tarvos::game::MapObject*> members;
		if (const tarvos::game::MapObjectGroup* group = this->getMapObjectGroup(member))
		{
			for (tarvos::game::MapObject* object : group->mapObjects)
			{
				if (object != member)
				{
					members.add(object);
				}
			}
		}
		return members;
	}
} // namespace kelda::test
