/*
 * Exposes a sound category to Lua through properties alone, with no methods of its own. Reads go
 * through __index and writes through __newindex, and both look the name up in the same property
 * table. The modes are handed out as their numeric values.
 */
#include "sonra/Category.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"

// The Lua class "sonra.Category": read-only modes, a write-only gain.
namespace sonra::api
{
	namespace
	{
		using C = bindra::Call<bindra::WeakMethod<Category>>;

		inline constexpr const char* categoryText = "sonra.Category";

		// The second entry of a row reads, the third writes, and nullptr closes that direction:
		// gain can be set but not read, the others read but not set.
		constexpr bindra::PropertyRow<bindra::WeakMethod<Category>> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"buffer_mode", [](C& c) { c.pushNumber(c.receiver()->getBufferMode().value); }, nullptr},
		    {"source_mode", [](C& c) { c.pushNumber(c.receiver()->getSourceMode().value); }, nullptr},
		    // Numbers, not booleans, unlike the sound's "streamed".
		    {"streamed", [](C& c) { c.pushNumber(c.receiver()->getBufferMode() == BufferMode::Streamed ? 1 : 0); }, nullptr},
		    {"memory_managed", [](C& c) { c.pushNumber(c.receiver()->getBufferMode() == BufferMode::Managed ? 1 : 0); }, nullptr},
		    {"gain", nullptr, &bindra::writeNumber<&Category::setGain>},
		};

		constexpr bindra::Row<bindra::WeakMethod<Category>> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(categoryText); }},
		};
	} // namespace

	void registerCategoryClass()
	{
		// Opens the class table that the rows below are registered into.
		bindra::declareWeakClass(categoryClass, "bindra.WeakClass");
		bindra::registerRows<bindra::WeakMethod<Category>, metaRows, std::size(metaRows), &categoryClass>();
		bindra::endTable();
	}
} // namespace sonra::api
