/*
 * Publishes the game's definitions to Lua as classes without setters. Each class has a property
 * table of key and reader, and a row table whose only entry is the "__index" lookup into it; the
 * registration methods at the end tie a row table to its class name and superclass. A read starts
 * in the object's own class and climbs: from a map item to the shared map item base, then to the
 * interactable. Lists of definitions go out as names, and other values are pushed from the
 * receiver at the time of the read.
 */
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

// The read-only Lua classes of the time-management definitions: each answers its own keys and hands
// every other key to its superclass's "__index", which ends the chain with the property error.
namespace kelda::data::api
{
	namespace
	{
		// Apart from upgradableClass, which is passed by value, these pointers are template
		// arguments by address and need static storage. A subclass must name its superclass by
		// exactly the same string.
		const char* const itemClass = "kelda.data.Item";
		const char* const itemSetClass = "kelda.data.ItemSet";
		const char* const customerClass = "kelda.data.Customer";
		const char* const checkoutClass = "kelda.data.Checkout";
		const char* const mapItemBaseClass = "kelda.data.MapItemBase";
		const char* const mapItemClass = "kelda.data.MapItem";
		const char* const mapItemGeneratorClass = "kelda.data.MapItemGenerator";
		const char* const mapItemProcessorClass = "kelda.data.MapItemProcessor";
		const char* const upgradableClass = "kelda.data.Upgradable";
		const char* const levelClass = "kelda.data.Level";

		// Superclasses that tarvos provides. mapItemBaseClass above plays the same part for map
		// items, generators and processors.
		const char* const baseSuperclass = "tarvos.data.Base";
		const char* const viewableSuperclass = "tarvos.data.Viewable";
		const char* const interactableSuperclass = "tarvos.data.Interactable";

		// The receiver type is part of each alias, so a reader written for one definition class
		// does not compile in the table of another.
		template <class T> using M = bindra::Method<T>;
		template <class T> using C = bindra::Call<M<T>>;
		template <class T> using P = bindra::PropertyRow<M<T>>;

		// A new table each read: number keys, string values.
		template <class T> void pushIntToString(C<T>& c, const dmap<int, dstr>& map)
		{
			lua_State* lua = c.lua();
			// The new table stays on the stack while the loop fills it and is the single result in
			// the end, empty if the map is empty.
			lua_newtable(lua);
			for (const auto& [key, value] : map)
			{
				// Keys keep their values and may have gaps. With keys 0 and 2, ipairs stops at
				// once because there is no key 1, so scripts have to use pairs.
				lua_pushnumber(lua, key);
				bindra::pushString(lua, value);
				// Key and value lie above the table, which puts it at -3. The call pops both, so
				// the table is on top again for the next round.
				lua_settable(lua, -3);
			}
			// The table was pushed through the raw Lua API, past the call object, which is told
			// here about the one result.
			c.pushed();
		}

		template <class B> darray<dstr> namesOf(const darray<B*>& entries)
		{
			darray<dstr> names;
			// Null entries are left out, so positions can shift: an array of A, null, B gives the
			// names of A and B at Lua indices 1 and 2.
			for (const B* entry : entries)
			{
				if (entry != nullptr)
				{
					names.add(entry->name);
				}
			}
			return names;
		}

		// categories and recipe are fields, while the other two call a method at each read; a
		// script that needs them repeatedly can keep the result in a local.
		constexpr P<Item> itemProperties[] = {
		    {"categories", [](C<Item>& c) { c.pushStrings(c.receiver()->categories); }, nullptr},
		    {"recipe", [](C<Item>& c) { c.pushStrings(c.receiver()->recipe); }, nullptr},
		    {"expanded_recipe", [](C<Item>& c) { c.pushStrings(c.receiver()->getExpandedRecipe()); }, nullptr},
		    {"complete_combo_sequence", [](C<Item>& c) { c.pushStrings(c.receiver()->getCompleteComboSequence()); }, nullptr},
		};

		// The lookup is the only row: items have no callable methods of their own in Lua.
		constexpr bindra::Row<M<Item>> itemRows[] = {
		    {"__index", "s", nullptr, [](C<Item>& c) { bindra::readPropertyOrPassOn(c, itemProperties); }, bindra::RowLookup},
		};

		// Scripts receive names here, not objects, and an entry that is null in the definition
		// does not show up at all.
		constexpr P<ItemSet> itemSetProperties[] = {
		    {"interchangeables", [](C<ItemSet>& c) { c.pushStrings(namesOf(c.receiver()->interchangeables)); }, nullptr},
		    {"groups", [](C<ItemSet>& c) { c.pushStrings(namesOf(c.receiver()->groups)); }, nullptr},
		    {"upgrade_boosts", [](C<ItemSet>& c) { c.pushStrings(namesOf(c.receiver()->getUpgradeBoosts())); }, nullptr},
		};

		constexpr bindra::Row<M<ItemSet>> itemSetRows[] = {
		    {"__index", "s", nullptr, [](C<ItemSet>& c) { bindra::readPropertyOrPassOn(c, itemSetProperties); }, bindra::RowLookup},
		};

		// The two mood properties are tables keyed by number and built anew for each read, so a
		// script that changes one alters only its own copy.
		constexpr P<Customer> customerProperties[] = {
		    {"think_time", [](C<Customer>& c) { c.pushNumber(c.receiver()->thinkTime); }, nullptr},
		    {"wait_times", [](C<Customer>& c) { c.pushFloats(c.receiver()->waitTimes); }, nullptr},
		    {"consume_time", [](C<Customer>& c) { c.pushNumber(c.receiver()->consumeTime); }, nullptr},
		    {"serve_time", [](C<Customer>& c) { c.pushNumber(c.receiver()->serveTime); }, nullptr},
		    {"checkout_score", [](C<Customer>& c) { c.pushNumber(c.receiver()->checkoutScore); }, nullptr},
		    {"order_category_blacklist", [](C<Customer>& c) { c.pushStrings(c.receiver()->orderCategoryBlacklist); }, nullptr},
		    {"mood_poses", [](C<Customer>& c) { pushIntToString(c, c.receiver()->moodPoses); }, nullptr},
		    {"mood_expressions", [](C<Customer>& c) { pushIntToString(c, c.receiver()->moodExpressions); }, nullptr},
		};

		constexpr bindra::Row<M<Customer>> customerRows[] = {
		    {"__index", "s", nullptr, [](C<Customer>& c) { bindra::readPropertyOrPassOn(c, customerProperties); }, bindra::RowLookup},
		};

		// serve_time exists for customers too, but each class reads its own field.
		constexpr P<Checkout> checkoutProperties[] = {
		    {"serve_time", [](C<Checkout>& c) { c.pushNumber(c.receiver()->serveTime); }, nullptr},
		};

		constexpr bindra::Row<M<Checkout>> checkoutRows[] = {
		    {"__index", "s", nullptr, [](C<Checkout>& c) { bindra::readPropertyOrPassOn(c, checkoutProperties); }, bindra::RowLookup},
		};

		// Map items, generators and processors share these keys through their superclass, so a key
		// added here becomes readable on those three as well.
		constexpr P<MapItemBase> mapItemBaseProperties[] = {
		    {"work_time", [](C<MapItemBase>& c) { c.pushNumber(c.receiver()->workTime); }, nullptr},
		    {"cooldown_time", [](C<MapItemBase>& c) { c.pushNumber(c.receiver()->cooldownTime); }, nullptr},
		    {"cooldown_image_name", [](C<MapItemBase>& c) { c.pushString(c.receiver()->cooldownImageName); }, nullptr},
		    {"execute_sound_name", [](C<MapItemBase>& c) { c.pushString(c.receiver()->executeSoundName); }, nullptr},
		    {"processed_sound_name", [](C<MapItemBase>& c) { c.pushString(c.receiver()->processedSoundName); }, nullptr},
		    {"overprocessed_sound_name", [](C<MapItemBase>& c) { c.pushString(c.receiver()->overprocessedSoundName); }, nullptr},
		};

		// Keys not found in the table above go on to the interactable class.
		constexpr bindra::Row<M<MapItemBase>> mapItemBaseRows[] = {
		    {"__index", "s", nullptr, [](C<MapItemBase>& c) { bindra::readPropertyOrPassOn(c, mapItemBaseProperties); }, bindra::RowLookup},
		};

		// Only what a map item adds to the base: item_name is answered here, whereas work_time
		// finds no entry and is answered one class up.
		constexpr P<MapItem> mapItemProperties[] = {
		    {"item_name", [](C<MapItem>& c) { c.pushString(c.receiver()->itemName); }, nullptr},
		    {"max_stock_count", [](C<MapItem>& c) { c.pushNumber(c.receiver()->maxStockCount); }, nullptr},
		    {"empty_stock_image_name", [](C<MapItem>& c) { c.pushString(c.receiver()->emptyStockImageName); }, nullptr},
		    {"process_time", [](C<MapItem>& c) { c.pushNumber(c.receiver()->processTime); }, nullptr},
		    {"overprocess_time", [](C<MapItem>& c) { c.pushNumber(c.receiver()->overprocessTime); }, nullptr},
		    {"processing_image_names", [](C<MapItem>& c) { c.pushStrings(c.receiver()->processingImageNames); }, nullptr},
		    {"overprocessed_image_names", [](C<MapItem>& c) { c.pushStrings(c.receiver()->overprocessedImageNames); }, nullptr},
		};

		constexpr bindra::Row<M<MapItem>> mapItemRows[] = {
		    {"__index", "s", nullptr, [](C<MapItem>& c) { bindra::readPropertyOrPassOn(c, mapItemProperties); }, bindra::RowLookup},
		};

		// Read through getItemNames, so scripts depend on that method's result and not on how the
		// generator stores its items.
		constexpr P<MapItemGenerator> mapItemGeneratorProperties[] = {
		    {"item_names", [](C<MapItemGenerator>& c) { c.pushStrings(c.receiver()->getItemNames()); }, nullptr},
		};

		constexpr bindra::Row<M<MapItemGenerator>> mapItemGeneratorRows[] = {
		    {"__index", "s", nullptr, [](C<MapItemGenerator>& c) { bindra::readPropertyOrPassOn(c, mapItemGeneratorProperties); },
		     bindra::RowLookup},
		};

		// processing_image_name is one string here, while a map item has processing_image_names, a
		// list; a script that handles both kinds must tell them apart.
		constexpr P<MapItemProcessor> mapItemProcessorProperties[] = {
		    {"processing_image_name", [](C<MapItemProcessor>& c) { c.pushString(c.receiver()->processingImageName); }, nullptr},
		    {"item_display_offset", [](C<MapItemProcessor>& c) { c.pushVector(c.receiver()->itemDisplayOffset); }, nullptr},
		    {"processed_item_display_offset", [](C<MapItemProcessor>& c) { c.pushVector(c.receiver()->processedItemDisplayOffset); },
		     nullptr},
		};

		constexpr bindra::Row<M<MapItemProcessor>> mapItemProcessorRows[] = {
		    {"__index", "s", nullptr, [](C<MapItemProcessor>& c) { bindra::readPropertyOrPassOn(c, mapItemProcessorProperties); },
		     bindra::RowLookup},
		};

		// These are the values of the definition. inventory_limit in particular is not the limit
		// in play: that one belongs to "kelda.GameState", where scripts can change it. The two
		// maximum scores come from methods, not from fields.
		constexpr P<Level> levelProperties[] = {
		    {"time_limit", [](C<Level>& c) { c.pushNumber(c.receiver()->timeLimit); }, nullptr},
		    {"inventory_limit", [](C<Level>& c) { c.pushNumber(c.receiver()->inventoryLimit); }, nullptr},
		    {"default_script", [](C<Level>& c) { c.pushString(c.receiver()->defaultScript); }, nullptr},
		    {"init_script", [](C<Level>& c) { c.pushString(c.receiver()->initScript); }, nullptr},
		    {"start_script", [](C<Level>& c) { c.pushString(c.receiver()->startScript); }, nullptr},
		    {"finish_script", [](C<Level>& c) { c.pushString(c.receiver()->finishScript); }, nullptr},
		    {"start_map_name", [](C<Level>& c) { c.pushString(c.receiver()->startMapName); }, nullptr},
		    {"playlist_name", [](C<Level>& c) { c.pushString(c.receiver()->playlistName); }, nullptr},
		    {"start_playlist_name", [](C<Level>& c) { c.pushString(c.receiver()->startPlaylistName); }, nullptr},
		    {"scores", [](C<Level>& c) { c.pushInts(c.receiver()->scores); }, nullptr},
		    {"score_rewards", [](C<Level>& c) { c.pushInts(c.receiver()->scoreRewards); }, nullptr},
		    {"unlocks", [](C<Level>& c) { c.pushStrings(c.receiver()->unlocks); }, nullptr},
		    {"filepath", [](C<Level>& c) { c.pushString(c.receiver()->filepath); }, nullptr},
		    {"map_name", [](C<Level>& c) { c.pushString(c.receiver()->mapName); }, nullptr},
		    {"max_base_score", [](C<Level>& c) { c.pushNumber(c.receiver()->getMaxBaseScore()); }, nullptr},
		    {"max_score", [](C<Level>& c) { c.pushNumber(c.receiver()->getMaxScore()); }, nullptr},
		};

		// With the lookup as the only row, assigning to a level's key finds no writer in this
		// class.
		constexpr bindra::Row<M<Level>> levelRows[] = {
		    {"__index", "s", nullptr, [](C<Level>& c) { bindra::readPropertyOrPassOn(c, levelProperties); }, bindra::RowLookup},
		};
	} // namespace
} // namespace kelda::data::api

namespace kelda::data
{
	// Items continue at the viewable class, not the interactable one, so interactable keys are out
	// of reach unless the viewable chain has them.
	void Item::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Item>, api::itemRows, std::size(api::itemRows), &api::itemClass>(api::viewableSuperclass);
	}

	// Item sets, like levels, go straight to the base class, which leaves them without viewable or
	// interactable keys.
	void ItemSet::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<ItemSet>, api::itemSetRows, std::size(api::itemSetRows), &api::itemSetClass>(api::baseSuperclass);
	}

	// Customers, checkouts, map item bases and upgradables share the interactable superclass.
	void Customer::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Customer>, api::customerRows, std::size(api::customerRows), &api::customerClass>(
		    api::interactableSuperclass);
	}

	void Checkout::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Checkout>, api::checkoutRows, std::size(api::checkoutRows), &api::checkoutClass>(
		    api::interactableSuperclass);
	}

	// This class has to exist under mapItemBaseClass, because the three that follow name it as
	// their superclass.
	void MapItemBase::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<MapItemBase>, api::mapItemBaseRows, std::size(api::mapItemBaseRows), &api::mapItemBaseClass>(
		    api::interactableSuperclass);
	}

	// Continues at the map item base; naming the interactable class here would cut off work_time
	// and the sound names.
	void MapItem::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<MapItem>, api::mapItemRows, std::size(api::mapItemRows), &api::mapItemClass>(api::mapItemBaseClass);
	}

	void MapItemGenerator::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<MapItemGenerator>, api::mapItemGeneratorRows, std::size(api::mapItemGeneratorRows),
		                        &api::mapItemGeneratorClass>(api::mapItemBaseClass);
	}

	// The lookup chain is processor, map item base, interactable. MapItem is not part of it, so
	// item_name is not answered for a processor by the tables here.
	void MapItemProcessor::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<MapItemProcessor>, api::mapItemProcessorRows, std::size(api::mapItemProcessorRows),
		                        &api::mapItemProcessorClass>(api::mapItemBaseClass);
	}

	void Upgradable::_registerLuaMethods()
	{
		// Nothing of its own: the interactable's properties answer.
		bindra::declareClass(api::upgradableClass, api::interactableSuperclass, "");
		// declareClass leaves the class table open for further entries. Without this call,
		// whatever is registered next would land inside it; the row classes need no such call.
		bindra::endTable();
	}

	// Adding a level property takes one entry in levelProperties; the row table and this
	// registration stay as they are.
	void Level::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Level>, api::levelRows, std::size(api::levelRows), &api::levelClass>(api::baseSuperclass);
	}
} // namespace kelda::data
