#include "support/FakeLevelMap.h"

#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "support/DataDouble.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	namespace
	{
		FakeLevelMap* current = nullptr;

		tarvos::game::MapObject* makeMapObject(tarvos::data::MapObject* definition)
		{
			auto* object = new tarvos::game::MapObject();
			if (definition != nullptr)
			{
				object->setDataObject(definition);
			}
			return object;
		}

		tarvos::data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name)
		{
			auto* data = dynamic_cast<DataDouble*>(dataLookup);
			return data != nullptr ? data->findTypedMapObject(typeKey, name) : nullptr;
		}
	} // namespace

	FakeLevelMap::FakeLevelMap()
	{
		current = this;
		using namespace game::upgradableHooks;
		this->savedEnsureGroup = ensureGroup;
		this->savedHasMapObject = hasMapObject;
		this->savedAddMapObject = addMapObject;
		this->savedReleasePointer = releasePointer;
		this->savedFindMapObjectData = tarvos::game::mapObjectHooks::findMapObjectData;
		auto factory = tarvos::mapObjectFactories.find("MapObject");
		this->savedFactory = factory != tarvos::mapObjectFactories.end() ? factory->second : nullptr;
		ensureGroup = [](tarvos::game::MapObject* object)
		{
			if (current->refuseGroups)
			{
				return false;
			}
			if (!current->groups.contains(object))
			{
				current->groups[object] = current->nextGroup++;
			}
			return true;
		};
		hasMapObject = [](const dstr& id)
		{
			for (tarvos::game::MapObject* object : current->objects)
			{
				if (object->id == id)
				{
					return true;
				}
			}
			return false;
		};
		addMapObject = [](tarvos::game::MapObject* object, tarvos::game::MapObject* member)
		{
			current->objects.add(object);
			current->groups[object] = current->groups.at(member);
		};
		releasePointer = [](tarvos::game::MapObject* object)
		{
			if (current->hovered == object)
			{
				current->hovered = current->pushed = current->selected = nullptr;
			}
			else if (current->pushed == object || current->selected == object)
			{
				current->pushed = current->selected = nullptr;
			}
		};
		tarvos::game::mapObjectHooks::findMapObjectData = &findMapObjectData;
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
		tarvos::game::mapObjectHooks::findMapObjectData = this->savedFindMapObjectData;
		game::upgradableHooks::ensureGroup = this->savedEnsureGroup;
		game::upgradableHooks::hasMapObject = this->savedHasMapObject;
		game::upgradableHooks::addMapObject = this->savedAddMapObject;
		game::upgradableHooks::releasePointer = this->savedReleasePointer;
		for (tarvos::game::MapObject* object : this->objects)
		{
			delete object;
		}
		current = nullptr;
	}

	darray<tarvos::game::MapObject*> FakeLevelMap::groupOf(tarvos::game::MapObject* member) const
	{
		darray<tarvos::game::MapObject*> members;
		auto group = this->groups.find(member);
		for (const auto& [object, number] : this->groups)
		{
			if (group != this->groups.end() && number == group->second && object != member)
			{
				members.add(object);
			}
		}
		return members;
	}
} // namespace kelda::test
