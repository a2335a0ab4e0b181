#include "strova/Factory.h"

#include "dorvik/Exception.h"
#include "dorvik/Log.h"

namespace strova
{
	dmap<dstr, Factory::Creator>& Factory::_registry()
	{
		// Classes of other units register during static initialisation, possibly before this unit's statics exist.
		static dmap<dstr, Creator>* registry = new dmap<dstr, Creator>();
		return *registry;
	}

	void Factory::registerClass(const dstr& name, Creator creator)
	{
		dmap<dstr, Creator>& registry = _registry();
		dorvik::printToStdout("[strova] Registering class: %s\n", name.c_str());
		registry[name] = std::move(creator);
	}

	Serializable* Factory::create(const dstr& name)
	{
		dmap<dstr, Creator>& registry = _registry();
		auto it = registry.find(name);
		if (it == registry.end() || !it->second)
		{
			throw dorvik::_Exception("Detected class not registered as a Serializable: '" + name + "'", "Factory", 34);
		}
		return it->second();
	}
} // namespace strova
