/*
 * Binds TempState to Lua with two constant tables: one maps property keys to getters and setters,
 * the other lists the metamethods and callable methods. A lookup or assignment enters through
 * __index or __newindex, which search the property table for the key. A setter answers true once
 * it has dealt with the value and false to let the write travel on to the superclass, so its
 * return value steers the chain and isn't an error flag.
 */
#include "tarvos/TempState.h"

#include <iterator>

#include "bindra/Rows.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "vessaui/vessaui.h"

// The Lua class "tarvos.TempState"; every other key, and a write of a value of another kind, goes to
// "vantor.TempState".
namespace tarvos::api
{
	namespace
	{
		// The address of this pointer is a template argument of declareRowClass below, which a
		// string literal can't be, so it stays a namespace-scope constant.
		const char* const tempStateClass = "tarvos.TempState";

		using M = bindra::Method<TempState>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		// Argument 2 as a native object of any class, or null.
		bindra::Class* objectArgument(C& c)
		{
			return static_cast<bindra::Class*>(bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Native, "", 0));
		}

		// Shared setter of the boolean properties; the member pointer picks the field. A value
		// that isn't a bool returns false and leaves the field as it was.
		bool writeFlag(C& c, bool TempState::*field)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			c.receiver()->*field = c.flag(2);
			return true;
		}

		// The lambdas capture nothing, so they fit in a constexpr table and take their object from
		// c.receiver(). A null setter marks a key without a write of its own: scripts clear
		// "hovered" through deselectHover instead.
		constexpr P properties[] = {
		    {"map_offset", [](C& c) { c.pushVector(c.receiver()->mapOffset); },
		     [](C& c)
		     {
			     // The class name and size checked here must match the type of the cast; change
			     // them together.
			     auto* vector = static_cast<mvec2*>(
			         bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, "mvec2", sizeof(mvec2)));
			     if (vector == nullptr)
			     {
				     return false;
			     }
			     c.receiver()->mapOffset = *vector;
			     return true;
		     }},
		    {"hovered", [](C& c) { c.pushNative(c.receiver()->hovered); }, nullptr},
		    {"pushed", [](C& c) { c.pushNative(c.receiver()->pushed); }, nullptr},
		    {"selected", [](C& c) { c.pushNative(c.receiver()->selected); },
		     [](C& c)
		     {
			     // nil is no object: it goes on to the base classes and leaves the selection alone.
			     if (!bindra::isObject(c.lua()))
			     {
				     return false;
			     }
			     // An object that is no MapObject casts to null, so it clears the selection and
			     // still counts as handled.
			     c.receiver()->selected = dynamic_cast<game::MapObject*>(objectArgument(c));
			     return true;
		     }},
		    {"map_layer", [](C& c) { c.pushNative(c.receiver()->mapLayer); },
		     [](C& c)
		     {
			     if (!bindra::isObject(c.lua()))
			     {
				     return false;
			     }
			     // The same rule as for "selected": an object of another class sets null, while
			     // nil never gets this far.
			     c.receiver()->mapLayer = dynamic_cast<game::MapLayer*>(objectArgument(c));
			     return true;
		     }},
		    {"all_objects_selectable", [](C& c) { c.pushBool(c.receiver()->allObjectsSelectable); },
		     [](C& c) { return writeFlag(c, &TempState::allObjectsSelectable); }},
		    {"map_object_borders_visible", [](C& c) { c.pushBool(c.receiver()->mapObjectBordersVisible); },
		     [](C& c) { return writeFlag(c, &TempState::mapObjectBordersVisible); }},
		    {"map_object_shadows_visible", [](C& c) { c.pushBool(c.receiver()->mapObjectShadowsVisible); },
		     [](C& c) { return writeFlag(c, &TempState::mapObjectShadowsVisible); }},
		};

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"canSelectGui", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canSelectGui()); }},
		    {"canSelectObject", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canSelectObject()); }},
		    {"canSelectCustom", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canSelectCustom()); }},
		    {"canDeselect", "", nullptr, [](C& c) { c.pushBool(c.receiver()->canDeselect()); }},
		    {"updateInput", "", nullptr,
		     [](C& c)
		     {
			     // The switch is tested in this binding, so a native call of updateInput() doesn't
			     // pass through it.
			     if (vessaui::isHoverEffectEnabled())
			     {
				     c.receiver()->updateInput();
			     }
		     }},
		    {"startSelection", "", nullptr, [](C& c) { c.pushBool(c.receiver()->startSelection()); }},
		    {"select", "", nullptr, [](C& c) { c.receiver()->select(); }},
		    {"deselect", "", nullptr, [](C& c) { c.receiver()->deselect(); }},
		    {"selectHover", "", nullptr, [](C& c) { c.receiver()->selectHover(); }},
		    {"deselectHover", "", nullptr, [](C& c) { c.receiver()->hovered = nullptr; }},
		};
	} // namespace
} // namespace tarvos::api

namespace tarvos
{
	void TempState::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::tempStateClass>("vantor.TempState");
	}
} // namespace tarvos
