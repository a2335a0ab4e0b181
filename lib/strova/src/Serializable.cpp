#include "strova/Serializable.h"

#include "strova/Variable.h"
#include "strova/strova.h"

namespace strova
{
	Serializable::~Serializable() = default;

	dstr Serializable::getClassName() const
	{
		return "strova::Serializer";
	}

	darray<Variable*> Serializable::getVariables()
	{
		// Room for the members of most classes, which add theirs to this list: one allocation, not one per doubling.
		darray<Variable*> variables;
		variables.reserve(16);
		return variables;
	}

	Serializable* Serializable::clone()
	{
		Serializable* copy = nullptr;
		strova::clone(this, copy);
		return copy;
	}
} // namespace strova
