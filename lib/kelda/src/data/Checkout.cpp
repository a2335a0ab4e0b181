/*
 * Makes Checkout creatable by its registered class name and adds serveTime to the variables that
 * Interactable lists for serialization.
 */
#include "kelda/data/Checkout.h"

#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		detail::Registrar registration("kelda::data::Checkout", &Checkout::_create);
	}

	Checkout::~Checkout() = default;

	strova::Serializable* Checkout::_create()
	{
		return new Checkout();
	}

	darray<strova::Variable*> Checkout::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(serveTime));
		return variables;
	}
} // namespace kelda::data
