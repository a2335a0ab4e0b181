/*
 * Exposes the map item objects to Lua through static tables. A row in a class table pairs a Lua
 * name with a function that works on the receiver, and the two metamethod rows search a property
 * table whose rows hold a getter and a setter. The three item classes name the base class as their
 * superclass, so a key they do not answer can still reach its rows. The _registerLuaMethods
 * functions hand the tables to bindra first and then, where a class has them, add class-wide
 * values by running short Lua assignments.
 */
#include <iterator>

#include "bindra/Rows.h"
#include "dorvik/Util.h"
#include "kelda/game/Item.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "tarvos/Script.h"

// The Lua classes of the map items: "kelda.game.MapItemBase" with its timers and the work decision,
// "kelda.game.MapItem", "kelda.game.MapItemProcessor" and "kelda.game.MapItemGenerator". Other keys, and
// writes of a value of another kind, go to the superclass.
namespace kelda::game::api
{
	namespace
	{
		// The addresses of these four names are template arguments of declareRowClass, so they
		// have to be objects with static storage, not literals. The same names also prefix the Lua
		// assignments run at registration.
		const char* const baseClass = "kelda.game.MapItemBase";
		const char* const mapItemClass = "kelda.game.MapItem";
		const char* const processorClass = "kelda.game.MapItemProcessor";
		const char* const generatorClass = "kelda.game.MapItemGenerator";

		namespace base
		{
			using M = bindra::Method<MapItemBase>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			// Null in place of a getter or setter means that this table does not answer that
			// access. current_process_time, for example, is read here but written through the
			// tables of MapItem and MapItemProcessor, which hold the timer fields.
			constexpr P properties[] = {
			    {"processing_time", [](C& c) { c.pushNumber(c.receiver()->processingTime); }, nullptr},
			    {"cooldown_timer", [](C& c) { c.pushNumber(c.receiver()->cooldownTimer); }, nullptr},
			    {"display_delay_time", [](C& c) { c.pushNumber(c.receiver()->displayDelayTime); },
			     [](C& c)
			     {
				     // Argument 1 is the key and argument 2 the value. The check comes first so
				     // that a declined write leaves the field untouched.
				     if (!c.isNumberAt(2))
				     {
					     // False reports that the value was not taken, which lets the write be
					     // passed on.
					     return false;
				     }
				     // The frame time the object still holds is added: the delay starts where the object is now.
				     c.receiver()->displayDelayTime = (float)c.number(2) + c.receiver()->timeBudget;
				     // With 0.5 written while timeBudget holds 0.02, the field becomes about 0.52,
				     // and a read returns that sum, not the 0.5.
				     return true;
			     }},
			    {"current_process_time", [](C& c) { c.pushNumber(c.receiver()->getProcessTime()); }, nullptr},
			    {"current_overprocess_time", [](C& c) { c.pushNumber(c.receiver()->getOverprocessTime()); }, nullptr},
			    {"work_time",
			     [](C& c) { c.pushNumber(c.receiver()->mapItemBaseData != nullptr ? c.receiver()->mapItemBaseData->workTime : 0.0); },
			     nullptr},
			    {"used_item_names", [](C& c) { c.pushStrings(c.receiver()->getUsedItemNames()); }, nullptr},
			    {"current_cooldown_time", [](C& c) { c.pushNumber(c.receiver()->currentCooldownTime); },
			     [](C& c)
			     {
				     if (!c.isNumberAt(2))
				     {
					     return false;
				     }
				     // Stored as given, without the frame time that display_delay_time adds.
				     c.receiver()->currentCooldownTime = (float)c.number(2);
				     return true;
			     }},
			    {"display_item_animation", [](C& c) { c.pushBool(c.receiver()->displayItemAnimation); },
			     [](C& c)
			     {
				     // A value of another kind is declined here, not converted to true or false.
				     if (!c.isBoolAt(2))
				     {
					     return false;
				     }
				     c.receiver()->displayItemAnimation = c.flag(2);
				     return true;
			     }},
			};

			// checkExecute and prepareExecute push the numeric value of their result, while
			// execute pushes a plain boolean, so a script must not test the three in the same way:
			// in Lua the number 0 counts as true.
			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"isProcessing", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isProcessing()); }},
			    {"isContinuous", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isContinuous()); }},
			    {"isProcessed", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isProcessed()); }},
			    {"isOverprocessed", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isOverprocessed()); }},
			    {"canProcess", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canProcess()); }},
			    {"checkExecute", "", nullptr, [](C& c) { c.pushNumber(c.receiver()->checkExecute().value); }},
			    {"prepareExecute", "", nullptr, [](C& c) { c.pushNumber(c.receiver()->prepareExecute().value); }},
			    {"execute", "", nullptr, [](C& c) { c.pushBool(c.receiver()->execute()); }},
			};
		} // namespace base

		namespace stock
		{
			using M = bindra::Method<MapItem>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			// Shared setter of the two timer properties, which differ only in the member pointer
			// they pass. Returns false, with nothing written, when the value is no number.
			bool writeTime(C& c, float MapItem::*field)
			{
				if (!c.isNumberAt(2))
				{
					return false;
				}
				c.receiver()->*field = (float)c.number(2);
				return true;
			}

			constexpr P properties[] = {
			    {"item_name", [](C& c) { c.pushString(c.receiver()->getItemName()); }, nullptr},
			    {"max_stock_count", [](C& c) { c.pushNumber(c.receiver()->getMaxStockCount()); }, nullptr},
			    {"stock_count", [](C& c) { c.pushNumber(c.receiver()->stockCount); },
			     [](C& c)
			     {
				     if (!c.isNumberAt(2))
				     {
					     return false;
				     }
				     // Lua hands over a floating-point number and the fraction is cut, so 2.9 sets
				     // a stock of 2. The write goes through setStockCount, although the read takes
				     // the field directly.
				     c.receiver()->setStockCount(dorvik::truncateToInt(c.number(2)));
				     return true;
			     }},
			    // Reads are the base's.
			    {"current_process_time", nullptr, [](C& c) { return writeTime(c, &MapItem::currentProcessTime); }},
			    {"current_overprocess_time", nullptr, [](C& c) { return writeTime(c, &MapItem::currentOverprocessTime); }},
			};

			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"startProcessing", "", nullptr, [](C& c) { c.pushBool(c.receiver()->startProcessing()); }},
			};
		} // namespace stock

		namespace processor
		{
			using M = bindra::Method<MapItemProcessor>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			// Same contract as the setter of the MapItem timers. It is a function of its own
			// because the receiver and the member pointer belong to another class.
			bool writeTime(C& c, float MapItemProcessor::*field)
			{
				if (!c.isNumberAt(2))
				{
					return false;
				}
				c.receiver()->*field = (float)c.number(2);
				return true;
			}

			// Turns an empty slot into nil, so null never reaches pushNative and a script can test
			// the property directly.
			void pushItem(C& c, Item* item)
			{
				if (item == nullptr)
				{
					c.pushNil();
					return;
				}
				c.pushNative(item);
			}

			// The field to read comes in as a plain function pointer, so the lambdas passed must
			// capture nothing. Both offset properties share the null check this way, and a
			// processor without a definition yields a default mvec2.
			void pushOffset(C& c, mvec2 MapItemProcessorOffsets(const data::MapItemProcessor&))
			{
				const data::MapItemProcessor* definition = c.receiver()->mapItemProcessorData;
				c.pushVector(definition != nullptr ? MapItemProcessorOffsets(*definition) : mvec2());
			}

			constexpr P properties[] = {
			    {"item", [](C& c) { pushItem(c, c.receiver()->item); }, nullptr},
			    {"processed_item", [](C& c) { pushItem(c, c.receiver()->processedItem); }, nullptr},
			    {"processable_item_names", [](C& c) { c.pushStrings(c.receiver()->getProcessableItemNames()); }, nullptr},
			    {"item_display_offset", [](C& c) { pushOffset(c, [](const data::MapItemProcessor& d) { return d.itemDisplayOffset; }); },
			     nullptr},
			    {"processed_item_display_offset",
			     [](C& c) { pushOffset(c, [](const data::MapItemProcessor& d) { return d.processedItemDisplayOffset; }); }, nullptr},
			    {"current_process_time", nullptr, [](C& c) { return writeTime(c, &MapItemProcessor::currentProcessTime); }},
			    {"current_overprocess_time", nullptr, [](C& c) { return writeTime(c, &MapItemProcessor::currentOverprocessTime); }},
			};

			// There are no methods here: the two rows serve the properties, and a call such as
			// isProcessing is left to the superclass.
			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
			};
		} // namespace processor

		namespace generator
		{
			using M = bindra::Method<MapItemGenerator>;
			using C = bindra::Call<M>;

			// This class has no properties of its own and so needs no metamethod rows. collectItem
			// resets the generator and pushes no result.
			constexpr bindra::Row<M> rows[] = {
			    {"collectItem", "", nullptr, [](C& c) { c.receiver()->reset(); }},
			};
		} // namespace generator

		// A class-wide setting as a field of the class table, six decimals in the C locale.
		void publishSetting(const char* className, const char* field, float value)
		{
			// The text runs as Lua code, so className and field must form a valid Lua path. The
			// Lua field is a copy: a later change of the C++ variable does not reach it.
			tarvos::runLuaScript(dorvik::format("%s.%s = %f", className, field, value), "");
		}
	} // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void MapItemBase::_registerLuaMethods()
	{
		bindra::declareRowClass<api::base::M, api::base::rows, std::size(api::base::rows), &api::baseClass>("tarvos.game.Interactable");
		dstr values;
		for (const auto& [value, name] : ExecuteResult::getValues())
		{
			// The pairs come as number and name and are turned round, giving pieces such as "Name
			// = 3, ". Lua allows a trailing comma in a table, so the last piece needs no special
			// case.
			values += dorvik::format("%s = %d, ", name.c_str(), value);
		}
		// Assigns a field of the class table, so the class has to be declared before this runs.
		tarvos::runLuaScript(dorvik::format("%s.ExecuteResult = { %s}", api::baseClass, values.c_str()), "");
	}

	void MapItem::_registerLuaMethods()
	{
		bindra::declareRowClass<api::stock::M, api::stock::rows, std::size(api::stock::rows), &api::mapItemClass>(api::baseClass);
	}

	void MapItemProcessor::_registerLuaMethods()
	{
		bindra::declareRowClass<api::processor::M, api::processor::rows, std::size(api::processor::rows), &api::processorClass>(
		    api::baseClass);
		// Both settings are fields of the class table and therefore follow its declaration.
		api::publishSetting(api::processorClass, "start_display_delay_time", startDisplayDelayTime);
		api::publishSetting(api::processorClass, "combine_display_delay_time", combineDisplayDelayTime);
	}

	void MapItemGenerator::_registerLuaMethods()
	{
		bindra::declareRowClass<api::generator::M, api::generator::rows, std::size(api::generator::rows), &api::generatorClass>(
		    api::baseClass);
		// Same field name as in the processor, but in the generator's own table and with its own
		// value.
		api::publishSetting(api::generatorClass, "start_display_delay_time", startDisplayDelayTime);
	}
} // namespace kelda::game
