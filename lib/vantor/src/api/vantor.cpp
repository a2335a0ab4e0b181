#include "api/vantor.h"

#include <iterator>

#include "bindra/Class.h"
#include "bindra/Rows.h"
#include "bindra/State.h"
#include "vantor/GameState.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"

// The module table "vantor": the class sub-tables live in it, and its __index hands out the framework's
// objects, read at each access so that they are nil before init and after destroy.
namespace vantor::api
{
	namespace
	{
		using C = bindra::Call<bindra::Function>;

		constexpr bindra::PropertyRow<bindra::Function> properties[] = {
		    {"sceneManager", [](C& c) { c.pushNative(vantor::sceneManager); }, nullptr},
		    {"transitionManager", [](C& c) { c.pushNative(vantor::transitionManager); }, nullptr},
		    {"input", [](C& c) { c.pushNative(vantor::input); }, nullptr},
		    {"gameState", [](C& c) { c.pushNative(vantor::gameState); }, nullptr},
		    {"tempState", [](C& c) { c.pushNative(vantor::tempState); }, nullptr},
		};

		// Reached only for keys the table does not hold itself; there is no __newindex, so an assignment
		// stores into the table.
		constexpr bindra::Row<bindra::Function> moduleRows[] = {
		    {"vantor__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup, "__index"},
		};
	} // namespace

	void registerModule()
	{
		bindra::beginTable(moduleName);
		bindra::registerRows<bindra::Function, moduleRows, std::size(moduleRows), &moduleName>();
		bindra::endTable();
		bindra::setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");
	}

	void registerEmptyClass(const char* className, const char* superclassName)
	{
		bindra::declareClass(className, superclassName, "");
		bindra::endTable();
	}
} // namespace vantor::api
