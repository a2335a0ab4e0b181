/*
 * Gives Lua scripts read access to the loaded definitions through two constant tables. A key
 * lookup runs the "__index" row, which searches the property table and passes unknown keys on; a
 * method call runs the lambda of its row, which takes the arguments from the call object, asks the
 * receiver and pushes the answer. Registration hands the row table to the binding layer as a
 * template argument, so the tables have to be compile-time constants.
 */
#include "kelda/DataManager.h"

#include <iterator>

#include "bindra/Rows.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"

// The Lua class "kelda.DataManager": read-only tables, lookups and item-set queries; every object
// arrives under its own class; other keys go to "tarvos.DataManager".
namespace kelda::api
{
	namespace
	{
		// The address of this pointer is a template argument at registration, which a string
		// literal could not be; it therefore needs static storage.
		const char* const dataManagerClass = "kelda.DataManager";

		using M = bindra::Method<DataManager>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		// Any native object passes the signature; one that is not an item set is an argument error.
		data::ItemSet* itemSetArgument(C& c, int index)
		{
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			// A void pointer carries no type to test, so it is first taken as bindra::Class, the
			// base that native objects are passed as; only then can dynamic_cast tell an item set
			// from another class.
			data::ItemSet* itemSet = object != nullptr ? dynamic_cast<data::ItemSet*>(static_cast<bindra::Class*>(object)) : nullptr;
			if (itemSet == nullptr)
			{
				c.typeError(index, "c");
			}
			return itemSet;
		}

		// The last column is the writer; null throughout, so a script can read these lists but has
		// no setter here for replacing one.
		constexpr P properties[] = {
		    {"items", [](C& c) { c.pushNatives(c.receiver()->items); }, nullptr},
		    {"item_sets", [](C& c) { c.pushNatives(c.receiver()->itemSets); }, nullptr},
		    {"map_items", [](C& c) { c.pushNatives(c.receiver()->mapItems); }, nullptr},
		    {"map_item_generators", [](C& c) { c.pushNatives(c.receiver()->mapItemGenerators); }, nullptr},
		    {"map_item_processors", [](C& c) { c.pushNatives(c.receiver()->mapItemProcessors); }, nullptr},
		    {"customers", [](C& c) { c.pushNatives(c.receiver()->customers); }, nullptr},
		    {"checkouts", [](C& c) { c.pushNatives(c.receiver()->checkouts); }, nullptr},
		    {"upgradables", [](C& c) { c.pushNatives(c.receiver()->upgradables); }, nullptr},
		    {"levels", [](C& c) { c.pushNatives(c.receiver()->levels); }, nullptr},
		};

		// In the signature column "s" stands for a string and "c" for a native object. The finders
		// push whatever the receiver's method of the same name returns, so the rules for an
		// unknown name are the receiver's.
		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"findItem", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findItem(c.string(1))); }},
		    {"findItemSet", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findItemSet(c.string(1))); }},
		    {"findMapItem", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findMapItem(c.string(1))); }},
		    {"findMapItemGenerator", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findMapItemGenerator(c.string(1))); }},
		    {"findMapItemProcessor", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findMapItemProcessor(c.string(1))); }},
		    {"findCustomer", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findCustomer(c.string(1))); }},
		    {"findCheckout", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findCheckout(c.string(1))); }},
		    {"findUpgradable", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findUpgradable(c.string(1))); }},
		    {"findLevel", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findLevel(c.string(1))); }},
		    {"findItemSetByItemName", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findItemSetByItemName(c.string(1))); }},
		    {"findItemSetsByItemNames", "t", nullptr,
		     [](C& c) { c.pushNatives(c.receiver()->findItemSetsByItemNames(bindra::getStringArray(c.lua(), 1))); }},
		    {"findItemSetByUpgradeBoostName", "s", nullptr,
		     [](C& c) { c.pushNative(c.receiver()->findItemSetByUpgradeBoostName(c.string(1))); }},
		    {"findItemSetUnlockedLevelCount", "c", nullptr,
		     [](C& c)
		     {
			     // Starts at zero, so the second result is a defined number even if the query does
			     // not write it.
			     float progress = 0.0f;
			     const int32_t unlocked = c.receiver()->findItemSetUnlockedLevelCount(itemSetArgument(c, 1), &progress);
			     // Lua gets two results in this order: the count of unlocked levels, then the
			     // progress. Swapping the pushes would swap them for every script.
			     c.pushNumber(unlocked);
			     c.pushNumber(progress);
		     }},
		};
	} // namespace
} // namespace kelda::api

namespace kelda
{
	void DataManager::_registerLuaMethods()
	{
		// The row count is taken from the array, so a new method needs only a new row.
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::dataManagerClass>("tarvos.DataManager");
	}
} // namespace kelda
