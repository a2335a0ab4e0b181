#include "support/ObservableStandIn.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/game/Viewable.h"
#include "vantor/IObservable.h"

namespace kelda::test
{
	namespace
	{
		using M = bindra::Method<vantor::IObservable>;
		using C = bindra::Call<M>;

		const char* const observableClass = "vantor.IObservable";

		constexpr bindra::PropertyRow<M> observableProperties[] = {
		    {"visible", [](C& c) { c.pushBool(c.receiver()->isVisible()); },
		     [](C& c)
		     {
			     if (c.type(2) != LUA_TBOOLEAN)
			     {
				     return false;
			     }
			     c.receiver()->setVisible(c.flag(2));
			     return true;
		     }},
		};

		constexpr bindra::Row<M> observableRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, observableProperties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, observableProperties); }, bindra::RowLookup},
		};
	} // namespace

	void declareObservableStandIn()
	{
		bindra::declareClass(observableClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, observableRows, std::size(observableRows), &observableClass>();
		bindra::endTable();
		tarvos::game::Viewable::_registerLuaMethods();
	}
} // namespace kelda::test
