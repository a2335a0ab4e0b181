/*
 * Registers the root definition class, gives its Lua names and starts the variable list that
 * derived definitions extend.
 */
#include "tarvos/data/Base.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<Base> registration("tarvos::data::Base");
	}

	Base::~Base() = default;

	dstr Base::getLuaClassName() const
	{
		return "tarvos.data.Base";
	}

	dstr Base::getLuaMetatableName() const
	{
		// The class name above plus a suffix; keep the two in step.
		return "tarvos.data.Base.__class_metatable";
	}

	darray<strova::Variable*> Base::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		return variables;
	}
} // namespace tarvos::data
