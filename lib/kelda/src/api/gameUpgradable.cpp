#include <climits>
#include <cmath>
#include <iterator>

#include "bindra/Rows.h"
#include "dorvik/Util.h"
#include "kelda/game/Upgradable.h"

// The Lua class "kelda.game.Upgradable": the property level, read and written; every other key, and a
// level write of a value that is no number, goes to the superclass "tarvos.game.Interactable".
namespace kelda::game::api
{
	namespace
	{
		using M = bindra::Method<Upgradable>;
		using C = bindra::Call<M>;

		const char* const upgradableClass = "kelda.game.Upgradable";
		const char* const superclass = "tarvos.game.Interactable";

		void passOn(C& c, const char* metamethod)
		{
			if (!c.superclass(metamethod))
			{
				c.propertyNotFound(c.string(1));
			}
		}

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     if (c.string(1) == "level")
			     {
				     c.pushNumber(c.receiver()->level);
				     return;
			     }
			     passOn(c, "__index");
		     },
		     bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     // Numbers and strings that convert to one.
			     if (c.string(1) == "level" && c.isNumberAt(2))
			     {
				     c.receiver()->setLevel(dorvik::truncateToInt(c.number(2)));
				     return;
			     }
			     passOn(c, "__newindex");
		     },
		     bindra::RowLookup},
		};
	} // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void Upgradable::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::upgradableClass>(api::superclass);
	}
} // namespace kelda::game
