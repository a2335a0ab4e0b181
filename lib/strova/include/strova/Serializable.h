#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace strova
{
	class Variable;

	// Base of every class whose objects are saved and loaded: a class names itself and binds its saved members,
	// and registers a creator with the Factory under the same name. Bindings cast through the class type, so this
	// need not be the first base class.
	class Serializable
	{
	public:
		Serializable() = default;
		virtual ~Serializable();

		// The name the factory knows the class by, namespace-qualified ("System::GameState").
		virtual dstr getClassName() const;
		// New bindings of the saved members, the direct base's first; the caller owns the list and the variables.
		virtual darray<Variable*> getVariables();
		// A new deep copy made by writing this object and reading it back; the caller owns it.
		virtual Serializable* clone();
	};
} // namespace strova
