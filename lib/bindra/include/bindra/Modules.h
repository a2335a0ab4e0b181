#pragma once

#include "bindra/State.h"
#include "dorvik/Version.h"

// Start-up and shut-down of the binding layer, its own script modules, and the openers through which
// the libraries above it (render, text, UI) add their Lua modules without bindra depending on them.
namespace bindra
{
	// 1.0.0.0.
	extern dversion version;

	// Creates the main state, opens Lua's standard libraries, the layer's own modules, the registered
	// openers (render, text, UI) and the socket core; then sets bindra.debug_ip and runs the script folder
	// when they are not empty. Main thread, once.
	void init(const dstr& scriptsPath, const dstr& debuggerAddress);
	// Closes the main state; bindra::L is null afterwards.
	void destroy();

	// The libraries whose Lua modules init opens after its own, in this order.
	enum class ModuleLayer
	{
		Render,
		Text,
		Ui,
	};

	using ModuleOpener = void (*)();

	// Call before init; within a layer openers run in registration order. Registering the same opener
	// twice in one layer keeps the first registration.
	void registerModuleOpener(ModuleLayer layer, ModuleOpener opener);
	void unregisterModuleOpener(ModuleLayer layer, ModuleOpener opener);

	// Registers an opener from a static object of the library that owns it.
	struct ModuleOpenerRegistration
	{
		ModuleOpenerRegistration(ModuleLayer layer, ModuleOpener opener) { registerModuleOpener(layer, opener); }
	};

	// Opens the layer's own modules on bindra::L, in the order init opens them.
	void _openOwnModules();

	// The rendering of table.inspect for the value at index: values only, nested tables in braces,
	// native objects and values that are neither numbers, strings nor tables as nil.
	dstr _inspectTable(lua_State* state, int index);

	// The openers of the layer's own modules, in the order init calls them.
	namespace api
	{
		void registerClasses();
	}
	namespace dir
	{
		void registerClasses();
	}
	namespace file
	{
		void registerClasses();
	}
	namespace string
	{
		void registerClasses();
	}
	namespace table
	{
		void registerClasses();
	}
	namespace log
	{
		void registerClasses();
	}
	namespace lib_dversion
	{
		void registerClasses();
	}
	namespace lib_mrect
	{
		void registerClasses();
	}
	namespace lib_mvec2
	{
		void registerClasses();
	}
} // namespace bindra
