#include <iterator>

#include "bindra/Rows.h"
#include "kelda/game/Item.h"

// The Lua class "kelda.game.Item": five read-only properties; every other key goes to the superclass
// "tarvos.game.Viewable". It has no "__newindex": writes are the Viewable's.
namespace kelda::game::api
{
	namespace
	{
		using M = bindra::Method<Item>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		const char* const itemClass = "kelda.game.Item";
		const char* const superclass = "tarvos.game.Viewable";

		constexpr P properties[] = {
		    {"categories", [](C& c) { c.pushStrings(c.receiver()->getCategories()); }, nullptr},
		    {"recipe", [](C& c) { c.pushStrings(c.receiver()->getRecipe()); }, nullptr},
		    {"expanded_recipe", [](C& c) { c.pushStrings(c.receiver()->getExpandedRecipe()); }, nullptr},
		    {"complete_combo_sequence", [](C& c) { c.pushStrings(c.receiver()->getCompleteComboSequence()); }, nullptr},
		    {"time", [](C& c) { c.pushNumber(c.receiver()->time); }, nullptr},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		};
	} // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void Item::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::itemClass>(api::superclass);
	}
} // namespace kelda::game
