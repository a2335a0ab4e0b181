#pragma once

#include "strova/Factory.h"

namespace kelda::detail
{
	// Registers a class's creator with the serialiser while a static object of it is constructed, so
	// data files and saves can be read before the framework starts.
	struct Registrar
	{
		Registrar(const char* className, strova::Serializable* (*creator)()) { strova::Factory::registerClass(className, creator); }
	};
} // namespace kelda::detail
