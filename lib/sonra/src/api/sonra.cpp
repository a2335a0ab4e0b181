#include "sonra/sonra.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "sonra/Enumerations.h"

namespace sonra::api
{
	namespace
	{
		inline constexpr const char* moduleName = "sonra";

		constexpr bindra::Row<bindra::Function> moduleRows[] = {
		    // The table's own keys are found first; this answers only what it does not hold.
		    {"sonra__index", "s", nullptr,
		     [](bindra::Call<bindra::Function>& c)
		     {
			     const dstr key = c.string(1);
			     if (key != "manager")
			     {
				     c.propertyNotFound(key);
			     }
			     // Read at each access: nil before the library starts and after it stops.
			     c.pushWeak(sonra::manager, managerClass);
		     },
		     bindra::RowLookup, "__index"},
		};
	} // namespace

	void registerModule()
	{
		bindra::beginTable(moduleName);
		bindra::registerRows<bindra::Function, moduleRows, std::size(moduleRows), &moduleName>();
		bindra::endTable();
		bindra::setMetatable("sonra", "sonra.__class_metatable");
	}

	void registerEnumerations()
	{
		bindra::registerEnumeration("sonra.Format", bindra::enumerationNumbers<Format>());
		bindra::registerEnumeration("sonra.BufferMode", bindra::enumerationNumbers<BufferMode>());
		bindra::registerEnumeration("sonra.SourceMode", bindra::enumerationNumbers<SourceMode>());
	}

	void registerClasses()
	{
		registerModule();
		registerEnumerations();
		registerManagerClass();
		registerCategoryClass();
		registerSoundClass();
		registerPlayerClass();
	}
} // namespace sonra::api
