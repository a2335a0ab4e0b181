/*
 * Makes menus scriptable: a menu's own properties are looked up first and other keys go to the
 * superclass "vantor.Context", while assignments see only the property table here.
 * registerMenuBaseClass declares the class, adds both row tables, closes it and then sets two
 * constants by running Lua text. Dialog, overlay and transition are declared on top of it without
 * rows.
 */
#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

// The Lua class "vantor.menu.Base" and the menu classes that add nothing to it.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<menu::Base>;
		using C = bindra::Call<M>;

		// Lua class named for the weak references to the fade and scale objects.
		constexpr const char* objectClass = "vessaui.Object";

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"always_modal", [](C& c) { c.pushBool(c.receiver()->always_modal); },
		     [](C& c)
		     {
			     // A value that is not a bool leaves the member untouched, and the writer returns
			     // false.
			     if (!c.isBoolAt(2))
			     {
				     return false;
			     }
			     c.receiver()->always_modal = c.flag(2);
			     return true;
		     }},
		    {"use_show_animation", [](C& c) { c.pushBool(c.receiver()->use_show_animation); }, nullptr},
		    {"use_hide_animation", [](C& c) { c.pushBool(c.receiver()->use_hide_animation); }, nullptr},
		    {"fade_object", [](C& c) { c.pushWeak(c.receiver()->getFadeObject(), objectClass); }, nullptr},
		    {"scale_object", [](C& c) { c.pushWeak(c.receiver()->getScaleObject(), objectClass); }, nullptr},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    // Other keys are the context's.
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     // Own names are tried before the superclass, so a property listed here hides a
			     // key of the same name there.
			     for (const bindra::PropertyRow<M>& row : properties)
			     {
				     if (key == row.name)
				     {
					     row.read(c);
					     return;
				     }
			     }
			     // The key is reported as not found only after the superclass's lookup has failed
			     // too.
			     if (!c.superclass("__index"))
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		    // Only always_modal: the context's writable properties are not writable through a menu.
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		};

		constexpr bindra::Row<M> methods[] = {
		    {"instantShow", "", nullptr, [](C& c) { c.receiver()->instantShow(); }},
		    {"instantHide", "", nullptr, [](C& c) { c.receiver()->instantHide(); }},
		    {"isVisibilityAnimated", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isVisibilityAnimated()); }},
		};

		void declareEmptyMenuClass(const char* className)
		{
			// Opened and closed at once: with no rows added, only the members of the menu base
			// remain.
			bindra::declareClass(className, menuBaseClass, "");
			bindra::endTable();
		}
	} // namespace

	void registerMenuBaseClass()
	{
		bindra::declareClass(menuBaseClass, "vantor.Context", "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &menuBaseClass>();
		bindra::registerRows<M, methods, std::size(methods), &menuBaseClass>();
		bindra::endTable();
		// Copies for scripts to read; the native animations keep their own values.
		bindra::executeString(dorvik::format("%s.visibility_animation_speed = %f", menuBaseClass, menu::Base::visibility_animation_speed));
		// Run after endTable, because the text reaches the class by its full name. %f prints six
		// decimals, so 0.9 arrives as 0.900000.
		bindra::executeString(
		    dorvik::format("%s.hidden_scale = mvec2(%f, %f)", menuBaseClass, menu::Base::hidden_scale.x, menu::Base::hidden_scale.y));
	}

	void registerMenuDialogClass()
	{
		declareEmptyMenuClass(menuDialogClass);
	}

	void registerMenuOverlayClass()
	{
		declareEmptyMenuClass(menuOverlayClass);
	}

	void registerMenuTransitionClass()
	{
		declareEmptyMenuClass(menuTransitionClass);
	}
} // namespace vantor::api
