/*
 * Ties an item's saved state, such as its running time, to a definition found by dataName. The
 * definition is known to both this class and its base, so setting, rebinding and resolving update
 * the pointers together. An item whose definition is missing stays in the game, and its list
 * getters answer empty.
 */
#include "kelda/game/Item.h"

#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/kelda.h"
#include "strova/Variable.h"

namespace kelda::game
{
	namespace
	{
		detail::Registrar registration("kelda::game::Item", &Item::_create);
	}

	Item::~Item()
	{
		// Flying-item records point at items without owning them. An item stands on no map: the game
		// holding it is asked.
		if (GameState* state = currentGameState())
		{
			state->forgetItem(this);
		}
	}

	strova::Serializable* Item::_create()
	{
		return new Item();
	}

	darray<strova::Variable*> Item::getVariables()
	{
		darray<strova::Variable*> variables = Viewable::getVariables();
		variables.add(STROVA_VARIABLE(time));
		return variables;
	}

	// itemData and viewableData are set before the base call, so that code run from there already
	// finds the new definition.
	void Item::setDataObject(data::Item* definition)
	{
		this->itemData = definition;
		this->viewableData = definition;
		// dataName and the Base's pointer, then the defaults.
		Viewable::setDataObject(definition);
	}

	// A null or a definition of another type is logged and leaves the current one in place. The
	// cast result selects the typed overload, so the call at the end does not recurse.
	void Item::setDataObject(tarvos::data::Base* definition)
	{
		data::Item* item = dynamic_cast<data::Item*>(definition);
		if (item == nullptr)
		{
			dlog::errorf(logTag, "Definition '%s' is not an item definition!", definition != nullptr ? definition->name.c_str() : "");
			return;
		}
		this->setDataObject(item);
	}

	// Unlike setDataObject(), this does not refuse a wrong type: the cast gives null, and that
	// null replaces the old pointers.
	void Item::_rebindDataObject(tarvos::data::Base* definition)
	{
		this->itemData = dynamic_cast<data::Item*>(definition);
		this->viewableData = this->itemData;
		Viewable::_rebindDataObject(this->itemData);
	}

	// False means that the name is unknown or no lookup is set. The item is rebound to null in
	// that case, so no old definition pointer stays behind.
	bool Item::_resolveDataObject()
	{
		data::Item* definition = dataLookup != nullptr ? dataLookup->findItem(this->dataName) : nullptr;
		if (definition == nullptr)
		{
			// Kept, so the save is not thrown away; it answers empty from now on.
			dlog::warnf(logTag, "Item '%s' has no definition any more!", this->dataName.c_str());
		}
		this->_rebindDataObject(definition);
		return definition != nullptr;
	}

	darray<dstr> Item::getCategories() const
	{
		return this->itemData != nullptr ? this->itemData->categories : darray<dstr>();
	}

	darray<dstr> Item::getRecipe() const
	{
		return this->itemData != nullptr ? this->itemData->recipe : darray<dstr>();
	}

	darray<dstr> Item::getExpandedRecipe() const
	{
		return this->itemData != nullptr ? this->itemData->getExpandedRecipe() : darray<dstr>();
	}

	darray<dstr> Item::getCompleteComboSequence() const
	{
		return this->itemData != nullptr ? this->itemData->getCompleteComboSequence() : darray<dstr>();
	}

	// The sum is kept as a double, so small frame steps still count after a long run.
	void Item::update(float timeDelta)
	{
		Viewable::update(timeDelta);
		this->time += (double)timeDelta;
	}
} // namespace kelda::game
