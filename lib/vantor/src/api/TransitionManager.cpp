/*
 * Exposes the native TransitionManager to Lua: five bool members become properties without a
 * writer, and activate forwards to the native call. The rows are constexpr tables handed to bindra
 * as template arguments, between declareClass, which opens the class table, and endTable, which
 * closes it.
 */
#include "vantor/TransitionManager.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"

// The Lua class "vantor.TransitionManager": read-only flags and activate.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<TransitionManager>;
		using C = bindra::Call<M>;

		// The member pointer is a template argument, so each instantiation is a plain function
		// whose address fits into a constexpr row.
		template <bool TransitionManager::*flag> void readFlag(C& c)
		{
			c.pushBool(c.receiver()->*flag);
		}

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"activated", &readFlag<&TransitionManager::activated>, nullptr},
		    {"running", &readFlag<&TransitionManager::running>, nullptr},
		    {"starting", &readFlag<&TransitionManager::starting>, nullptr},
		    {"finishing", &readFlag<&TransitionManager::finishing>, nullptr},
		    {"waitForInput", &readFlag<&TransitionManager::waitForInput>, nullptr},
		};

		// The base kind's __newindex stays: every property is read-only.
		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString("<" + c.receiver()->getLuaClassName() + ">"); }},
		};

		constexpr bindra::Row<M> methods[] = {
		    // A fourth argument that is nil or false does not wait.
		    {"activate", "nnn?", "34",
		     [](C& c)
		     {
			     // The count is tested first, so a call with three arguments does not read slot 4.
			     // Lua truth applies: the number 0 counts as true.
			     bool wait = (c.count() >= 4 && lua_toboolean(c.lua(), 4) != 0);
			     c.receiver()->activate(c.integer(1), (float)c.number(2), (float)c.number(3), wait);
		     }},
		};
	} // namespace

	void registerTransitionManagerClass()
	{
		bindra::declareClass(transitionManagerClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &transitionManagerClass>();
		bindra::registerRows<M, methods, std::size(methods), &transitionManagerClass>();
		bindra::endTable();
	}
} // namespace vantor::api
