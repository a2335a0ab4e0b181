#include <lualib.h>

#include <vector>

#include "bindra/Marshal.h"
#include "bindra/Modules.h"
#include "bindra/Utility.h"
#include "detail.h"
#include "dorvik/Log.h"

// The socket library is C; its header pulls in a compatibility header that Debian does not install.
extern "C" int luaopen_socket_core(lua_State* state);

namespace bindra
{
	dversion version(1, 0, 0, 0);

	namespace
	{
		struct RegisteredOpener
		{
			ModuleLayer layer;
			ModuleOpener opener;
		};

		// Created on first use: libraries may register from their own static objects.
		std::vector<RegisteredOpener>& openers()
		{
			static std::vector<RegisteredOpener> registered;
			return registered;
		}

		struct StandardLibrary
		{
			const char* name;
			lua_CFunction opener;
		};

		const StandardLibrary standardLibraries[] = {
		    {"", &luaopen_base},
		    {LUA_TABLIBNAME, &luaopen_table},
		    {LUA_MATHLIBNAME, &luaopen_math},
		    {LUA_STRLIBNAME, &luaopen_string},
		    {LUA_DBLIBNAME, &luaopen_debug},
		    {LUA_IOLIBNAME, &luaopen_io},
		    {LUA_OSLIBNAME, &luaopen_os},
		    {LUA_LOADLIBNAME, &luaopen_package},
		};

		// Runs for an error no protected call catches; Lua ends the process with status 1 when it returns.
		int panic(lua_State* state)
		{
			const char* message = lua_tostring(state, -1);
			if (message == nullptr)
			{
				message = "Lua Internal Error";
			}
			dlog::writef("lua", "PANIC: unprotected error in call to Lua API (%s)", message);
			dlog::writef("lua", "Unprotected error in call to Lua API (%s)", message);
			return 0;
		}

		void openSocketCore()
		{
			int top = lua_gettop(L);
			lua_pushcfunction(L, &luaopen_socket_core);
			lua_call(L, 0, 1);
			// Socket 3.x returns its table without setting a global; scripts find it as "socket".
			lua_getglobal(L, "socket");
			bool missing = lua_isnil(L, -1);
			lua_pop(L, 1);
			if (missing && lua_istable(L, -1))
			{
				lua_setglobal(L, "socket");
			}
			lua_settop(L, top);
		}
	} // namespace

	void registerModuleOpener(ModuleLayer layer, ModuleOpener opener)
	{
		if (opener == nullptr)
		{
			return;
		}
		for (const RegisteredOpener& registered : openers())
		{
			if (registered.layer == layer && registered.opener == opener)
			{
				return;
			}
		}
		openers().push_back({layer, opener});
	}

	void unregisterModuleOpener(ModuleLayer layer, ModuleOpener opener)
	{
		std::erase_if(openers(),
		              [&](const RegisteredOpener& registered) { return registered.layer == layer && registered.opener == opener; });
	}

	void _openOwnModules()
	{
		api::registerClasses();
		dir::registerClasses();
		file::registerClasses();
		string::registerClasses();
		table::registerClasses();
		log::registerClasses();
		lib_dversion::registerClasses();
		lib_mrect::registerClasses();
		lib_mvec2::registerClasses();
	}

	void init(const dstr& scriptsPath, const dstr& debuggerAddress)
	{
		dlog::write(logTag, "Initializing Bindra: " + version.toString(3));
		L = luaL_newstate();
		lua_atpanic(L, &panic);
		for (const StandardLibrary& library : standardLibraries)
		{
			lua_pushcfunction(L, library.opener);
			lua_pushstring(L, library.name);
			dlog::write(logTag, dstr("Initializing Lua package: ") + library.name);
			lua_call(L, 1, 0);
		}

		_openOwnModules();
		for (ModuleLayer layer : {ModuleLayer::Render, ModuleLayer::Text, ModuleLayer::Ui})
		{
			// A copy: an opener may register further openers.
			std::vector<RegisteredOpener> registered = openers();
			for (const RegisteredOpener& candidate : registered)
			{
				if (candidate.layer == layer)
				{
					candidate.opener();
				}
			}
		}

		dlog::write(logTag, "Initializing Lua Socket.");
		openSocketCore();

		if (!debuggerAddress.empty())
		{
			dlog::write(logTag, "Binding debugger to: " + debuggerAddress);
			// Set as a value, never spliced into Lua source, so the address cannot become code.
			int top = lua_gettop(L);
			pushSymbol(L, "bindra");
			pushString(L, debuggerAddress);
			lua_setfield(L, -2, "debug_ip");
			lua_settop(L, top);
		}
		if (!scriptsPath.empty())
		{
			executeScriptFolder(scriptsPath, "");
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying Bindra.");
		if (L != nullptr)
		{
			lua_close(L);
			L = nullptr;
		}
		// The ids belonged to the closed registry; a new state hands them out again from the start.
		detail::refMap.clear();
	}
} // namespace bindra
