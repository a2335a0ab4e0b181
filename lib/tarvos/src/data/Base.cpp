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

	darray<strova::Variable*> Base::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		return variables;
	}
} // namespace tarvos::data
