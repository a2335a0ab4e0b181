/*
 * A map object that runs a script when it is activated. The script's folder and Lua environment
 * name come from the map, and a successful run raises activationLocks and plays the sound named by
 * the definition. The typed definition pointer is set in _setDefinition, which MapObject calls
 * when it binds or resolves a definition.
 */
#include "tarvos/game/Interactable.h"

#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Script.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<Interactable> registration("tarvos::game::Interactable");
	}

	Interactable::~Interactable() = default;

	darray<strova::Variable*> Interactable::getVariables()
	{
		darray<strova::Variable*> result = MapObject::getVariables();
		result.add(STROVA_REFERENCE(activationNode));
		result.add(STROVA_VARIABLE(activationScript));
		result.add(STROVA_VARIABLE(activationLocks));
		return result;
	}

	void Interactable::_setDefinition(data::MapObject* definition)
	{
		// The cast gives null for a definition of another kind, so interactableData must be
		// checked before use.
		this->interactableData = dynamic_cast<data::Interactable*>(definition);
		MapObject::_setDefinition(definition);
	}

	// A definition of the wrong type counts as not found: _resolveDataObject then leaves the
	// object without data, and Map::_afterLoad deletes it.
	data::Interactable* Interactable::_findDataObject(const dstr& name) const
	{
		data::MapObject* found = this->_findDefinition(DataManager::typeInteractable, name);
		if (found == nullptr)
		{
			return nullptr;
		}
		auto* definition = dynamic_cast<data::Interactable*>(found);
		if (definition == nullptr)
		{
			dlog::warnf(logTag, "Found %s '%s', but type cast is wrong!", "Interactable", name.c_str());
		}
		return definition;
	}

	MapObject* Interactable::_createFromData(data::MapObject* definition)
	{
		auto* object = new Interactable();
		if (definition != nullptr)
		{
			object->setDataObject(definition);
		}
		return object;
	}

	ludra::Position2 Interactable::getActivationMapPosition() const
	{
		return this->activationNode != nullptr ? this->activationNode->position : this->mapPosition;
	}

	// activate does not ask this, so a caller that cares must check first.
	bool Interactable::canActivate() const
	{
		return this->visible && this->alpha > 0;
	}

	bool Interactable::_activate()
	{
		if (this->activationScript == "")
		{
			return false;
		}
		// Both name the running map: without one there is nowhere to run the script.
		const Map* map = (this->interpreter != nullptr ? this->interpreter->getMap() : this->map());
		const dstr folder = (map != nullptr ? map->getScriptFolder() : dstr());
		const dstr environment = (map != nullptr ? map->getLuaName() : dstr());
		if (folder == "" || environment == "")
		{
			dlog::errorf(logTag, "Cannot run activation script '%s' of '%s': no map is running!", this->activationScript.c_str(),
			             this->id.c_str());
			return false;
		}
		const dstr filename = dorvik::Dir::joinPath(folder, this->activationScript, false);
		return runLuaResource(filename, environment, this->id + " : " + this->activationScript);
	}

	bool Interactable::activate()
	{
		const bool result = this->_activate();
		if (result)
		{
			// The lock is counted only after the script reported success, so a failed activation
			// leaves no lock behind.
			this->activationLocks += 1;
			// Without a map the activation still counts, but no sound is played.
			Map* holder = this->map();
			if (this->interactableData != nullptr && this->interactableData->activationSoundName != "" && holder != nullptr)
			{
				holder->playSound(this->interactableData->activationSoundName);
			}
		}
		return result;
	}
} // namespace tarvos::game
