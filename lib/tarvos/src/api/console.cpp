#include "api/console.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/menu/overlay/LuaConsole.h"
#include "tarvos/tarvos.h"

// The module "tarvos.console": scripts clear the developer console's log and history. Both do nothing
// without a console.
namespace tarvos::api
{
	namespace
	{
		const char* const consoleName = "tarvos.console";

		using F = bindra::Call<bindra::Function>;

		constexpr bindra::Row<bindra::Function> functions[] = {
		    {"clearLog", "", nullptr,
		     [](F&)
		     {
			     if (consoleOverlay != nullptr)
			     {
				     consoleOverlay->clearLog();
			     }
		     }},
		    {"clearHistory", "", nullptr,
		     [](F&)
		     {
			     if (consoleOverlay != nullptr)
			     {
				     consoleOverlay->clearHistory();
			     }
		     }},
		};
	} // namespace

	void registerConsoleModule()
	{
		bindra::beginTable(consoleName);
		bindra::registerRows<bindra::Function, functions, std::size(functions), &consoleName>();
		bindra::endTable();
	}
} // namespace tarvos::api
