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
		return darray<Variable*>();
	}

	Serializable* Serializable::clone()
	{
		Serializable* copy = nullptr;
		strova::clone(this, copy);
		return copy;
	}
} // namespace strova
