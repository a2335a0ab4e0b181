#pragma once

#include "dorvik/String.h"

namespace strova
{
	class Serializable;
}

namespace ludra::test
{
	// The binary form of one object, as the serialiser writes it.
	dstr binaryObjectFile(strova::Serializable* object);
	// The binary form of an array holding that one object.
	dstr binaryArrayFile(strova::Serializable* object);
	// The XML form of an array of objects given as their XML elements.
	dstr xmlArrayFile(const dstr& objectElements);
	// The XML element of a tutorial with that name and no steps.
	dstr xmlTutorial(const dstr& name);
} // namespace ludra::test
