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
		const char* const dataManagerClass = "kelda.DataManager";

		using M = bindra::Method<DataManager>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		// A new array on every read, so a script changing it changes nothing here.
		template <class T> void pushObjects(C& c, const darray<T*>& objects)
		{
			bindra::pushObjectArray(c.lua(), objects);
			c.pushed();
		}

		void pushFound(C& c, bindra::Class* object)
		{
			bindra::pushObject(c.lua(), object);
			c.pushed();
		}

		// Any native object passes the signature; one that is not an item set is an argument error.
		data::ItemSet* itemSetArgument(C& c, int index)
		{
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			data::ItemSet* itemSet = object != nullptr ? dynamic_cast<data::ItemSet*>(static_cast<bindra::Class*>(object)) : nullptr;
			if (itemSet == nullptr)
			{
				c.typeError(index, "c");
			}
			return itemSet;
		}

		constexpr P properties[] = {
		    {"items", [](C& c) { pushObjects(c, c.receiver()->items); }, nullptr},
		    {"item_sets", [](C& c) { pushObjects(c, c.receiver()->itemSets); }, nullptr},
		    {"map_items", [](C& c) { pushObjects(c, c.receiver()->mapItems); }, nullptr},
		    {"map_item_generators", [](C& c) { pushObjects(c, c.receiver()->mapItemGenerators); }, nullptr},
		    {"map_item_processors", [](C& c) { pushObjects(c, c.receiver()->mapItemProcessors); }, nullptr},
		    {"customers", [](C& c) { pushObjects(c, c.receiver()->customers); }, nullptr},
		    {"checkouts", [](C& c) { pushObjects(c, c.receiver()->checkouts); }, nullptr},
		    {"upgradables", [](C& c) { pushObjects(c, c.receiver()->upgradables); }, nullptr},
		    {"levels", [](C& c) { pushObjects(c, c.receiver()->levels); }, nullptr},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"findItem", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findItem(c.string(1))); }},
		    {"findItemSet", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findItemSet(c.string(1))); }},
		    {"findMapItem", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findMapItem(c.string(1))); }},
		    {"findMapItemGenerator", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findMapItemGenerator(c.string(1))); }},
		    {"findMapItemProcessor", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findMapItemProcessor(c.string(1))); }},
		    {"findCustomer", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findCustomer(c.string(1))); }},
		    {"findCheckout", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findCheckout(c.string(1))); }},
		    {"findUpgradable", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findUpgradable(c.string(1))); }},
		    {"findLevel", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findLevel(c.string(1))); }},
		    {"findItemSetByItemName", "s", nullptr, [](C& c) { pushFound(c, c.receiver()->findItemSetByItemName(c.string(1))); }},
		    {"findItemSetsByItemNames", "t", nullptr,
		     [](C& c) { pushObjects(c, c.receiver()->findItemSetsByItemNames(bindra::getStringArray(c.lua(), 1))); }},
		    {"findItemSetByUpgradeBoostName", "s", nullptr,
		     [](C& c) { pushFound(c, c.receiver()->findItemSetByUpgradeBoostName(c.string(1))); }},
		    {"findItemSetUnlockedLevelCount", "c", nullptr,
		     [](C& c)
		     {
			     float progress = 0.0f;
			     const int32_t unlocked = c.receiver()->findItemSetUnlockedLevelCount(itemSetArgument(c, 1), &progress);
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
		bindra::declareClass(api::dataManagerClass, "tarvos.DataManager", "");
		bindra::registerRows<api::M, api::rows, std::size(api::rows), &api::dataManagerClass>();
		bindra::endTable();
	}
} // namespace kelda
