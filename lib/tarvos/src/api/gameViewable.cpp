#include <iterator>

#include "Numbers.h"
#include "bindra/Rows.h"
#include "tarvos/game/Viewable.h"

// The Lua class "tarvos.game.Viewable": three properties of its own; every other key, and a write of
// a value of another kind, goes to the observable properties of its superclass "vantor.IObservable".
namespace tarvos::game::api
{
	namespace
	{
		using M = bindra::Method<Viewable>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		const char* const viewableClass = "tarvos.game.Viewable";
		const char* const superclass = "vantor.IObservable";

		constexpr P properties[] = {
		    {"data_name", [](C& c) { c.pushString(c.receiver()->dataName); }, nullptr},
		    {"image_name", [](C& c) { c.pushString(c.receiver()->imageName); },
		     [](C& c)
		     {
			     if (!c.isStringAt(2))
			     {
				     return false;
			     }
			     c.receiver()->imageName = c.string(2);
			     return true;
		     }},
		    {"position_center", [](C& c) { c.pushVector(c.receiver()->positionCenter); },
		     [](C& c)
		     {
			     auto* vector = static_cast<mvec2*>(
			         bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, "mvec2", sizeof(mvec2)));
			     if (vector == nullptr)
			     {
				     return false;
			     }
			     // Map positions are whole numbers.
			     c.receiver()->positionCenter = mvec2((float)detail::truncateToInt(vector->x), (float)detail::truncateToInt(vector->y));
			     return true;
		     }},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		};
	} // namespace
} // namespace tarvos::game::api

namespace tarvos::game
{
	void Viewable::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::viewableClass>(api::superclass);
	}
} // namespace tarvos::game
