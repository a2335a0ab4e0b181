/*
 * Builds the vessaui module table in Lua and registers the module's classes. Reads and writes of
 * module keys go through two metamethods that look up a table of properties, each with its own
 * reader and writer. Plain functions sit beside them in a second row table. A static registration
 * object hands registerClasses to bindra, and that function sets up the module table first, then
 * the classes, then the event names.
 */
#include "vessaui/vessaui.h"

#include "bindra/Modules.h"
#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "bindra_vessaui/api.h"
#include "vessaui/Animator.h"
#include "vessaui/Event.h"

// The module table "vessaui": the UI library's process-wide settings as properties, its module functions,
// and the registration of every class of the module.
namespace vessaui::api
{
	namespace
	{
		using bindra::Function;
		using C = bindra::Call<Function>;

		// Serves both as the name of the Lua table and, through its address, as the library name
		// given to the metamethod rows.
		const char* const moduleName = "vessaui";
		// The plain functions carry no library name: only the two metamethods look keys up in the module.
		const char* const noLibrary = "";

		// The setting of each property, read and written by type; a write is false for a value of a type
		// its row does not take, which then reads as an unknown key.
		template <bool (*getter)()> void readBool(C& c)
		{
			// The getter is a template argument, so each instance is a plain function that can be
			// stored in a property row.
			c.pushBool(getter());
		}
		template <void (*setter)(bool)> bool writeBool(C& c)
		{
			// Argument 1 is the key and argument 2 the new value. The type must be boolean
			// exactly: 0, 1 or "true" is refused and not converted.
			if (c.type(2) != LUA_TBOOLEAN)
			{
				return false;
			}
			setter(c.flag(2));
			return true;
		}
		template <dstr (*getter)()> void readText(C& c)
		{
			c.pushString(getter());
		}
		// A string or a number, as its text.
		template <void (*setter)(const dstr&)> bool writeText(C& c)
		{
			if (!c.isStringAt(2))
			{
				return false;
			}
			setter(c.string(2));
			return true;
		}

		// Each row holds a key, its reader and its writer. Settings that are plain booleans or
		// texts use the templates above; the others bring their own functions, because their
		// values need a different check or conversion. A writer must test the value before calling
		// the setter, so that a refused value leaves the setting unchanged.
		constexpr bindra::PropertyRow<Function> properties[] = {
		    {"debug_enabled", &readBool<&vessaui::isDebugEnabled>, &writeBool<&vessaui::setDebugEnabled>},
		    {"viewport",
		     [](C& c)
		     {
			     bindra::pushRectangle(c.lua(), vessaui::getViewport());
			     c.pushed();
		     },
		     [](C& c)
		     {
			     // getRectangle answers null for a value that is not a rectangle, so the test has
			     // to come before the dereference.
			     const mrect* rectangle = bindra::getRectangle(c.lua(), 2);
			     if (rectangle == nullptr)
			     {
				     return false;
			     }
			     vessaui::setViewport(*rectangle);
			     return true;
		     }},
		    {"limit_cursor_to_viewport", &readBool<&vessaui::isLimitCursorToViewport>, &writeBool<&vessaui::setLimitCursorToViewport>},
		    {"hover_effect_enabled", &readBool<&vessaui::isHoverEffectEnabled>, &writeBool<&vessaui::setHoverEffectEnabled>},
		    {"default_texts_path", &readText<&vessaui::getDefaultTextsPath>, &writeText<&vessaui::setDefaultTextsPath>},
		    {"default_localization", &readText<&vessaui::getDefaultLocalization>, &writeText<&vessaui::setDefaultLocalization>},
		    {"localization", &readText<&vessaui::getLocalization>, &writeText<&vessaui::setLocalization>},
		    {"supported_localizations", [](C& c) { c.pushStrings(vessaui::getSupportedLocalizations()); },
		     [](C& c)
		     {
			     // Only the table type is tested here; the elements are left to getStringArray.
			     if (c.type(2) != LUA_TTABLE)
			     {
				     return false;
			     }
			     vessaui::setSupportedLocalizations(bindra::getStringArray(c.lua(), 2));
			     return true;
		     }},
		    {"texture_idle_unload_time", [](C& c) { c.pushNumber(vessaui::getTextureIdleUnloadTime()); },
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     // Lua's number is narrowed to float, the precision this setting is passed in.
			     vessaui::setTextureIdleUnloadTime((float)c.number(2));
			     return true;
		     }},
		    {"cursor_position", [](C& c) { c.pushVector(vessaui::getCursorPosition()); },
		     [](C& c)
		     {
			     const mvec2* position = bindra::getVector2(c.lua(), 2);
			     if (position == nullptr)
			     {
				     return false;
			     }
			     vessaui::setCursorPosition(*position);
			     return true;
		     }},
		};

		// The first name carries the module prefix and the last field gives the bare name, here
		// that of the metamethod. Both rows search the properties table above, so a new setting
		// needs a row there and no change here.
		constexpr bindra::Row<Function> metaRows[] = {
		    {"vessaui__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup, "__index"},
		    {"vessaui__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup, "__newindex"},
		};

		// The scales are answered as "%f" text.
		void pushScale(C& c, float scale)
		{
			// A scale of 1.5 reaches Lua as the string "1.500000", so scripts have to convert it
			// before comparing it with a number.
			c.pushString(dorvik::format("%f", scale));
		}

		// These rows pass 0 where the metamethods pass RowLookup, since they are called by name
		// and look up no key. The argument letters work as in the class tables: "bbbbb" stands for
		// five booleans, "tt" for two tables.
		constexpr bindra::Row<Function> functionRows[] = {
		    {"vessaui__transformWindowPoint", "l", nullptr,
		     [](C& c) { c.pushVector(vessaui::transformWindowPoint(*c.wrap<mvec2>(1, "mvec2"))); }, 0, "transformWindowPoint"},
		    {"vessaui__showCursor", "", nullptr, [](C&) { vessaui::showCursor(); }, 0, "showCursor"},
		    {"vessaui__hideCursor", "", nullptr, [](C&) { vessaui::hideCursor(); }, 0, "hideCursor"},
		    {"vessaui__setDebugExceptionsEnabled", "bbbbb", nullptr,
		     [](C& c) { vessaui::setDebugExceptionsEnabled(c.flag(1), c.flag(2), c.flag(3), c.flag(4), c.flag(5)); }, 0,
		     "setDebugExceptionsEnabled"},
		    {"vessaui__unloadUnusedResources", "", nullptr, [](C&) { vessaui::unloadUnusedResources(); }, 0, "unloadUnusedResources"},
		    {"vessaui__reloadTextures", "", nullptr, [](C&) { vessaui::reloadTextures(); }, 0, "reloadTextures"},
		    {"vessaui__setTextureExtensionPrefixes", "tt", nullptr,
		     [](C& c)
		     { c.pushBool(vessaui::setTextureExtensionPrefixes(bindra::getStringArray(c.lua(), 1), bindra::getFloatArray(c.lua()))); },
		     0, "setTextureExtensionPrefixes"},
		    {"vessaui__setTextureExtensionScales", "tt", nullptr,
		     [](C& c) { vessaui::setTextureExtensionScales(bindra::getStringArray(c.lua(), 1), bindra::getFloatArray(c.lua())); }, 0,
		     "setTextureExtensionScales"},
		    {"vessaui__getTextureExtensionScale", "s", nullptr, [](C& c) { pushScale(c, vessaui::getTextureExtensionScale(c.string(1))); },
		     0, "getTextureExtensionScale"},
		    {"vessaui__findTextureExtensionScale", "s", nullptr,
		     [](C& c) { pushScale(c, vessaui::findTextureExtensionScale(c.string(1))); }, 0, "findTextureExtensionScale"},
		};

		// Holds the two parts from which registerClasses builds one Lua assignment per event.
		struct EventField
		{
			// The Lua text up to the value's opening apostrophe.
			const char* prefix;
			// A pointer and not a copy: the event text is read when registerClasses runs, so this
			// table does not depend on the Event strings being initialised before it.
			const dstr* name;
		};

		// Each prefix must end with the opening apostrophe, because registerClasses adds only the
		// value and the closing one. The event texts stand inside a Lua string literal, so they
		// have to be plain text without apostrophes or backslashes.
		const EventField eventFields[] = {
		    {"vessaui.Event.DatasetLoaded = '", &Event::DatasetLoaded},
		    {"vessaui.Event.DatasetUnloaded = '", &Event::DatasetUnloaded},
		    {"vessaui.Event.RegisteredInDataset = '", &Event::RegisteredInDataset},
		    {"vessaui.Event.UnregisteredFromDataset = '", &Event::UnregisteredFromDataset},
		    {"vessaui.Event.TextureLoaded = '", &Event::TextureLoaded},
		    {"vessaui.Event.TextureUnloaded = '", &Event::TextureUnloaded},
		    {"vessaui.Event.AttachedToObject = '", &Event::AttachedToObject},
		    {"vessaui.Event.DetachedFromObject = '", &Event::DetachedFromObject},
		    {"vessaui.Event.MouseDown = '", &Event::MouseDown},
		    {"vessaui.Event.MouseUp = '", &Event::MouseUp},
		    {"vessaui.Event.MouseMove = '", &Event::MouseMove},
		    {"vessaui.Event.MouseScroll = '", &Event::MouseScroll},
		    {"vessaui.Event.MouseCancel = '", &Event::MouseCancel},
		    {"vessaui.Event.Click = '", &Event::Click},
		    {"vessaui.Event.KeyDown = '", &Event::KeyDown},
		    {"vessaui.Event.KeyUp = '", &Event::KeyUp},
		    {"vessaui.Event.ButtonDown = '", &Event::ButtonDown},
		    {"vessaui.Event.ButtonUp = '", &Event::ButtonUp},
		    {"vessaui.Event.ButtonTrigger = '", &Event::ButtonTrigger},
		    {"vessaui.Event.EnabledChanged = '", &Event::EnabledChanged},
		    {"vessaui.Event.AwakeChanged = '", &Event::AwakeChanged},
		    {"vessaui.Event.Resized = '", &Event::Resized},
		    {"vessaui.Event.FocusGained = '", &Event::FocusGained},
		    {"vessaui.Event.FocusLost = '", &Event::FocusLost},
		    {"vessaui.Event.HoverStarted = '", &Event::HoverStarted},
		    {"vessaui.Event.HoverFinished = '", &Event::HoverFinished},
		    {"vessaui.Event.TextChanged = '", &Event::TextChanged},
		    {"vessaui.Event.TextKeyChanged = '", &Event::TextKeyChanged},
		    {"vessaui.Event.LocalizationChanged = '", &Event::LocalizationChanged},
		    {"vessaui.Event.SubmitEditText = '", &Event::SubmitEditText},
		    {"vessaui.Event.ScrollSkinChanged = '", &Event::ScrollSkinChanged},
		    {"vessaui.Event.SetProgressValue = '", &Event::SetProgressValue},
		    {"vessaui.Event.SelectedChanged = '", &Event::SelectedChanged},
		    {"vessaui.Event.NodeExpanded = '", &Event::NodeExpanded},
		    {"vessaui.Event.NodeCollapsed = '", &Event::NodeCollapsed},
		    {"vessaui.Event.AnimationDelayExpired = '", &Event::AnimationDelayExpired},
		    {"vessaui.Event.AnimationExpired = '", &Event::AnimationExpired},
		};

		// Constructed during static initialisation, which hands registerClasses to bindra under
		// the Ui layer; nothing in this file calls that function directly.
		const bindra::ModuleOpenerRegistration opener(bindra::ModuleLayer::Ui, &registerClasses);
	} // namespace

	// A free function, so that mapped can take its address to turn a list of descriptions into a
	// list of names, as the properties key of nodes and images does.
	dstr _propertyName(const PropertyDescription& description)
	{
		return description.getName();
	}

	// The pointer must not be null. pointsArgument makes sure of that by rejecting an array with a
	// null entry before it maps the rest.
	mvec2 _vector2FromPointer(mvec2* const& pointer)
	{
		return *pointer;
	}

	// The module table is closed before its metatable is set, and the classes follow once the
	// module exists. A new class belongs in this list after its superclass.
	void registerClasses()
	{
		bindra::beginTable(moduleName);
		bindra::registerRows<Function, metaRows, std::size(metaRows), &moduleName>();
		bindra::registerRows<Function, functionRows, std::size(functionRows), &noLibrary>();
		bindra::endTable();
		bindra::setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");

		// Superclasses before subclasses: a declaration copies its superclass's functions.
		registerCloneableClass();
		registerEventReceiverClass();
		registerDatasetClass();
		registerBaseObjectClass();
		registerObjectClass();
		registerAnimatorClass();
		// The enumeration's name lies under vessaui.Animator, so it comes after the animator
		// class.
		bindra::registerEnumeration("vessaui.Animator.AnimationFunction", bindra::enumerationNumbers<Animator::AnimationFunction>());
		registerBaseImageClass();
		registerTextureClass();
		registerStyleClass();

		// The table must exist before the loop, since every generated line assigns a field of
		// vessaui.Event and indexing a missing table is an error in Lua.
		bindra::createTables("vessaui.Event");
		for (const EventField& field : eventFields)
		{
			// If the MouseUp text were abc, the line run would be vessaui.Event.MouseUp = 'abc'.
			// The event text is a dstr, which makes the + join strings although the prefix is a
			// plain character pointer.
			bindra::executeString(field.prefix + *field.name + "'");
		}
	}
} // namespace vessaui::api
