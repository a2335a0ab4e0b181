#include "strova/Factory.h"

#include <atomic>
#include <cstring>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"

namespace strova
{
	namespace
	{
		// A read creates objects of a few classes by the thousand: each thread tries the class it found last first.
		// A registration (static initialisation, tests) makes every thread look its next class up again.
		std::atomic<unsigned> registrations{0};

		struct LastFound
		{
			dstr name;
			const Factory::Creator* creator = nullptr;
			unsigned registrations = 0;
		};
		thread_local LastFound lastFound;
	} // namespace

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
		registrations.fetch_add(1);
	}

	Serializable* Factory::create(const dstr& name)
	{
		LastFound& last = lastFound;
		const unsigned current = registrations.load(std::memory_order_relaxed);
		if (last.creator != nullptr && last.registrations == current && last.name.size() == name.size() &&
		    std::memcmp(last.name.data(), name.data(), name.size()) == 0)
		{
			return (*last.creator)();
		}
		dmap<dstr, Creator>& registry = _registry();
		auto it = registry.find(name);
		if (it == registry.end() || !it->second)
		{
			throw dorvik::_Exception("Detected class not registered as a Serializable: '" + name + "'", "Factory", 34);
		}
		last.name = name;
		last.creator = &it->second;
		last.registrations = current;
		return it->second();
	}
} // namespace strova
