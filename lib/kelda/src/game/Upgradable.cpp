/*
 * Builds the map objects that decorate each level of an upgradable and shows those of the current
 * level. _resolveDataObject looks the definition up and calls _updateReferences, which drops the
 * old level objects, makes new ones through _addLevelObject and ends in setLevel to set their
 * visibility. The upgradable owns its Level records, but the objects in them belong to the level
 * map, so they are queued for destruction rather than deleted here.
 */
#include "kelda/game/Upgradable.h"

#include <algorithm>

#include "Owned.h"
#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"
#include "tarvos/tarvos.h"
#include "vessa/vessa.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar upgradableRegistration("kelda::game::Upgradable", &Upgradable::_create);
		detail::Registrar levelRegistration("kelda::game::Upgradable::Level", &Upgradable::Level::_create);

		// The type key level objects are made under, and their id prefix (lower-cased, "_").
		const char* const levelObjectType = "MapObject";
		const char* const levelObjectPrefix = "mapobject_";
	} // namespace

	Upgradable::Level::~Level() = default;

	strova::Serializable* Upgradable::Level::_create()
	{
		return new Level();
	}

	darray<strova::Variable*> Upgradable::Level::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_REFERENCE(objects));
		return variables;
	}

	Upgradable::~Upgradable()
	{
		detail::deleteOwned(this->levels);
	}

	// Level objects join the upgradable's own group, so one is made if it has none. False without
	// a level map, which lets _addLevelObject use the map unchecked afterwards.
	bool Upgradable::_ensureGroup()
	{
		Map* map = levelMapOf(this);
		if (map == nullptr)
		{
			return false;
		}
		return map->getMapObjectGroup(this) != nullptr || map->addMapObjectToGroup(this, nullptr);
	}

	strova::Serializable* Upgradable::_create()
	{
		return new Upgradable();
	}

	// The Level records are listed as owned, while a record lists its objects as references, in
	// line with who deletes them.
	darray<strova::Variable*> Upgradable::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_OWNED(levels));
		variables.add(STROVA_VARIABLE(level));
		return variables;
	}

	void Upgradable::_setDefinition(tarvos::data::MapObject* definition)
	{
		this->upgradableData = dynamic_cast<data::Upgradable*>(definition);
		Interactable::_setDefinition(definition);
	}

	void Upgradable::setDataObject(data::Upgradable* definition)
	{
		// dataName and every typed pointer (through _applyDataDefaults), then the defaults.
		tarvos::game::Base::setDataObject(definition);
		this->setLevel(0);
	}

	// An unknown name gives a null definition. The old level objects then go, none are made, and
	// setLevel ends at -1.
	void Upgradable::_resolveDataObject()
	{
		data::Upgradable* definition = dataLookup != nullptr ? dataLookup->findUpgradable(this->dataName) : nullptr;
		this->_setDefinition(definition);
		this->_updateReferences();
	}

	void Upgradable::_updateReferences()
	{
		Interactable::_updateReferences();
		// Objects read from a save are replaced too: the definition may have changed since.
		this->_destroyLevelObjects();
		if (this->upgradableData != nullptr)
		{
			for (int j = 0; j < this->upgradableData->levels.size(); ++j)
			{
				// Null levels and entries are skipped, but j still counts them, so a record keeps
				// the index of its definition level.
				const data::Upgradable::Level* definitionLevel = this->upgradableData->levels[j];
				if (definitionLevel == nullptr)
				{
					continue;
				}
				for (const data::Upgradable::Level::Object* entry : definitionLevel->objects)
				{
					if (entry != nullptr)
					{
						this->_addLevelObject(j, *entry);
					}
				}
			}
		}
		this->setLevel(this->level);
	}

	// Detaches the objects from this upgradable and hides them at once, since the map deletes them
	// later. The records go last because the loop reaches the objects through them.
	void Upgradable::_destroyLevelObjects()
	{
		for (Level* record : this->levels)
		{
			if (record == nullptr)
			{
				continue;
			}
			for (tarvos::game::MapObject* object : record->objects)
			{
				if (object == nullptr)
				{
					continue;
				}
				object->owner = nullptr;
				object->setVisible(false);
				// The level map deletes it.
				object->destructionQueued = true;
				if (Map* map = levelMapOf(this))
				{
					map->releasePointer(object);
				}
			}
		}
		detail::deleteOwned(this->levels);
	}

	bool Upgradable::_addLevelObject(int levelIndex, const data::Upgradable::Level::Object& entry)
	{
		if (!this->_ensureGroup())
		{
			dlog::errorf(logTag, "Cannot register object '%s' in a group!", this->id.c_str());
			return false;
		}
		tarvos::data::MapObject* definition = this->_findDefinition(levelObjectType, entry.name);
		tarvos::game::MapObject* object = tarvos::createMapObject(levelObjectType, definition);
		if (object == nullptr)
		{
			dlog::errorf(logTag, "Cannot create object '%s' for '%s'!", entry.name.c_str(), this->id.c_str());
			return false;
		}
		object->mapLayer = this->mapLayer;
		dstr id;
		do
		{
			id = vessa::generateName(levelObjectPrefix);
		} while (this->map()->getMapObject(id) != nullptr);
		object->id = id;
		object->mapPositionLocked = true;
		object->owner = this;
		// Fills gaps with empty records: if the first object belongs to level 2, records 0 and 1
		// are made as well.
		while (this->levels.size() <= levelIndex)
		{
			this->levels.add(new Level());
		}
		this->levels[levelIndex]->objects.add(object);
		Map* map = levelMapOf(this);
		map->addMapObject(object);
		map->addMapObjectToGroup(object, map->getMapObjectGroup(this));
		// The decoration as the entry gives it.
		if (object->dataName != entry.name && definition != nullptr)
		{
			object->setDataObject(definition);
		}
		// Set after setDataObject, so that the entry's own image and offset have the last word
		// over the definition's.
		object->imageName = entry.imageName;
		object->offsetZ = entry.offsetZ;
		object->setMapPosition(this->mapPosition + entry.mapPositionOffset);
		return true;
	}

	// Clamps to the records that exist: with three, 5 becomes 2 and -4 becomes 0. Objects queued
	// for destruction stay hidden even on the current level.
	void Upgradable::setLevel(int value)
	{
		if (this->levels.size() == 0)
		{
			// Nothing to show: the only level there is.
			this->level = -1;
			return;
		}
		this->level = value < 0 ? 0 : std::min(value, this->levels.size() - 1);
		for (int i = 0; i < this->levels.size(); ++i)
		{
			if (this->levels[i] == nullptr)
			{
				continue;
			}
			for (tarvos::game::MapObject* object : this->levels[i]->objects)
			{
				if (object != nullptr)
				{
					object->setVisible(i == this->level && !object->destructionQueued);
				}
			}
		}
	}

	// Reads the definition rather than the built records. An index out of range gives 0, the same
	// as a level that costs nothing.
	int Upgradable::getLevelPrice(int value) const
	{
		if (this->upgradableData == nullptr || value < 0 || value >= this->upgradableData->levels.size())
		{
			return 0;
		}
		const data::Upgradable::Level* definitionLevel = this->upgradableData->levels[value];
		return definitionLevel != nullptr ? definitionLevel->price : 0;
	}
} // namespace kelda::game
