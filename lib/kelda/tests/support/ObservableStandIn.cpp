/*
 * Declares small Lua classes through bindra so that scripts can reach a few properties of
 * observables and map objects. Each property access goes through a "__index" or "__newindex" row
 * whose lambda works on the native receiver. The classes build on one another by name, so
 * declareObservableStandIn has to run before declareInteractableStandIn.
 */
#include "support/ObservableStandIn.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/game/MapObject.h"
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
			     // The value is argument 2, after the property name; anything but a boolean is
			     // refused and leaves the visibility as it was.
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

		using MapObjectMethod = bindra::Method<tarvos::game::MapObject>;
		using MapObjectCall = bindra::Call<MapObjectMethod>;

		const char* const mapObjectClass = "tarvos.game.MapObject";

		constexpr bindra::Row<MapObjectMethod> mapObjectRows[] = {
		    {"__index", "s", nullptr,
		     [](MapObjectCall& c)
		     {
			     // Only "id" is answered here. Other names go to the parent's "__index", and the
			     // property error is raised only if that call returns false.
			     if (c.string(1) == "id")
			     {
				     c.pushString(c.receiver()->id);
			     }
			     else if (!c.superclass("__index"))
			     {
				     c.propertyNotFound(c.string(1));
			     }
		     },
		     bindra::RowLookup},
		};
	} // namespace

	void declareInteractableStandIn()
	{
		bindra::declareClass(mapObjectClass, "tarvos.game.Viewable", "");
		// The rows and the name's address are template arguments, so both need static storage;
		// local variables would not compile.
		bindra::registerRows<MapObjectMethod, mapObjectRows, std::size(mapObjectRows), &mapObjectClass>();
		bindra::endTable();
		bindra::declareClass("tarvos.game.Interactable", mapObjectClass, "");
		bindra::endTable();
	}

	void declareObservableStandIn()
	{
		bindra::declareClass(observableClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, observableRows, std::size(observableRows), &observableClass>();
		bindra::endTable();
		tarvos::game::Viewable::_registerLuaMethods();
	}
} // namespace kelda::test
