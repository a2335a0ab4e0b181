#include "api/actions.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/Interpreter.h"

// The module "tarvos.actions": what an action calls to hold its sequence or to pause it. Both act on the
// interpreter whose run is under way.
namespace tarvos::api
{
	namespace
	{
		const char* const actionsName = "tarvos.actions";

		using F = bindra::Call<bindra::Function>;

		[[noreturn]] void outsideRun(F& c, const char* function)
		{
			c.fail(dorvik::format("Cannot call '%s' outside of an Actions Interpreter!", function));
		}

		constexpr bindra::Row<bindra::Function> actions[] = {
		    {"waitWhile", "b", nullptr,
		     [](F& c)
		     {
			     if (currentInterpreter == nullptr)
			     {
				     outsideRun(c, "waitWhile");
			     }
			     if (c.flag(1))
			     {
				     currentInterpreter->waitWhileActive = true;
			     }
		     }},
		    {"startWaiting", "n", nullptr,
		     [](F& c)
		     {
			     if (currentInterpreter == nullptr)
			     {
				     outsideRun(c, "startWaiting");
			     }
			     const double seconds = c.number(1);
			     if (seconds > 0.0)
			     {
				     currentInterpreter->waitingTime = (float)seconds;
			     }
		     }},
		};
	} // namespace

	void registerActionsModule()
	{
		bindra::beginTable(actionsName);
		bindra::registerRows<bindra::Function, actions, std::size(actions), &actionsName>();
		bindra::endTable();
	}
} // namespace tarvos::api
