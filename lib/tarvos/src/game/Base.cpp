/*
 * Ties a game object to its data definition and hands time to the _advance hook through
 * timeBudget, which afterwards holds what the hook left of it.
 */
#include "tarvos/game/Base.h"

#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/data/Base.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<Base> registration("tarvos::game::Base");
	}

	Base::~Base() = default;

	darray<strova::Variable*> Base::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(dataName));
		return variables;
	}

	void Base::advance(float time)
	{
		this->timeBudget = time;
		this->_advance();
	}

	void Base::update(float) {}

	void Base::setDataObject(data::Base* definition)
	{
		// The definition must not be null. Defaults come before the reset, which may depend on
		// them, as in MapObject.
		this->dataName = definition->name;
		this->data = definition;
		this->_applyDataDefaults();
		this->_resetFromData();
	}

	void Base::_rebindDataObject(data::Base* definition)
	{
		// Defaults are not applied again, so loaded state survives.
		this->data = definition;
		this->_updateReferences();
	}
} // namespace tarvos::game
