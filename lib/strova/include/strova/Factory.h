#pragma once

#include <functional>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace strova
{
	// The registry that creates serialisable objects from their class names while data is read.
	class Factory
	{
	public:
		using Creator = std::function<Serializable*()>;

		// Prints the registration line to standard output; a creator already stored under the name is replaced.
		static void registerClass(const dstr& name, Creator creator);
		// A new object of the named class, owned by the caller; an unknown name throws.
		static Serializable* create(const dstr& name);

	protected:
		// Created on first use and never destroyed, so registrations made at any point of static initialisation hold.
		static dmap<dstr, Creator>& _registry();
	};

	// Registers T under a name while a static object of it is constructed: static strova::Registration<Foo> r("ns::Foo");
	template <class T> class Registration
	{
	public:
		explicit Registration(const dstr& name)
		{
			Factory::registerClass(name, []() -> Serializable* { return new T(); });
		}
	};
} // namespace strova
