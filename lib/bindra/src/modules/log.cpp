/*
 * Lets scripts write to the log and read or change its settings. Reading or assigning a field of
 * the log table goes through the index and newindex functions, which look the key up among the
 * flags and use dlog's own variables, so a change takes effect for native code as well. The four
 * writers differ only in name, prefix and level and share one loop. Registration fills the table
 * first and then gives it its metatable, without which the properties could not be reached.
 */
#include <atomic>

#include "bindra/Function.h"
#include "bindra/Modules.h"
#include "bindra/Utility.h"
#include "dorvik/Log.h"

// "bindra.log": the log's writers for scripts (tag "lua") and its settings as properties.
namespace bindra::log
{
	namespace
	{
		const char* const tableName = "bindra.log";

		// Ties a property name to the address of the flag in dlog. Nothing is copied, so a read
		// shows the present value and a write changes the log itself.
		struct FlagProperty
		{
			const char* name;
			std::atomic<bool>* flag;
		};

		// In the order keys are compared; "tag_filters" sits between the level flags and "output_enabled".
		const FlagProperty levelProperties[] = {
		    {"level_write", &dlog::levelWrite},
		    {"level_error", &dlog::levelError},
		    {"level_warn", &dlog::levelWarn},
		    {"level_debug", &dlog::levelDebug},
		};

		// Returns the flag for a property name, or null for an unknown key; both callers have to
		// test for that before they use the pointer.
		std::atomic<bool>* findFlag(const dstr& key)
		{
			for (const FlagProperty& property : levelProperties)
			{
				if (key == property.name)
				{
					return property.flag;
				}
			}
			if (key == "output_enabled")
			{
				return &dlog::outputEnabled;
			}
			return nullptr;
		}
	} // namespace

	class bindra__log__index : public Function
	{
	public:
		bindra__log__index() : Function("bindra__log__index", tableName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "tag_filters")
			{
				pushStringArray(this->state, dlog::getTagFilters());
				++this->resultCount;
				return;
			}
			std::atomic<bool>* flag = findFlag(key);
			if (flag == nullptr)
			{
				// Has to leave the function by raising the error, since the flag is dereferenced
				// right after it.
				this->_errorPropertyNotFound(key);
			}
			this->pushBool(flag->load());
		}
	};

	class bindra__log__newindex : public Function
	{
	public:
		bindra__log__newindex() : Function("bindra__log__newindex", tableName, "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "tag_filters")
			{
				// The letter "?" lets a value of any type through, so the type is checked here. A
				// wrong type is reported in the same way as an unknown property.
				if (!lua_istable(this->state, 2))
				{
					this->_errorPropertyNotFound(key);
				}
				dlog::setTagFilters(this->getStringArray(2));
				return;
			}
			std::atomic<bool>* flag = findFlag(key);
			// Only real booleans are taken. lua_toboolean() alone would turn 0 or "false" into
			// true, as everything but nil and false counts as true in Lua.
			if (flag == nullptr || !lua_isboolean(this->state, 2))
			{
				this->_errorPropertyNotFound(key);
			}
			flag->store(lua_toboolean(this->state, 2) != 0);
		}
	};

	// One line per argument, each argument as its display text; variadic, so the checks are off.
	class Writer : public Function
	{
	public:
		Writer(const char* name, const char* prefix, int level) : Function(name, ""), prefix(prefix), level(level)
		{
			this->checksDisabled = true;
		}

	protected:
		const char* prefix;
		int level;

		void execute() override
		{
			// A display text may run an object's "__tostring", which may call this writer again.
			lua_State* callState = this->state;
			int count = this->argumentCount;
			for (int i = 1; i <= count; ++i)
			{
				dlog::write("lua", this->prefix + _toDisplayString(callState, i), this->level);
			}
			// A nested call may have left another state in this field, so the one this call began
			// with is put back.
			this->state = callState;
			// Nested calls may have changed the count as well; a writer returns nothing to the
			// script.
			this->resultCount = 0;
		}
	};

	class bindra__log__debug : public Writer
	{
	public:
		bindra__log__debug() : Writer("bindra__log__debug", "DEBUG: ", 1) {}
	};

	class bindra__log__write : public Writer
	{
	public:
		bindra__log__write() : Writer("bindra__log__write", "", 4) {}
	};

	class bindra__log__warn : public Writer
	{
	public:
		bindra__log__warn() : Writer("bindra__log__warn", "WARNING: ", 2) {}
	};

	class bindra__log__error : public Writer
	{
	public:
		bindra__log__error() : Writer("bindra__log__error", "ERROR: ", 3) {}
	};

	void registerClasses()
	{
		beginTable(tableName);
		registerMetaFunction(&entry<bindra__log__index>, "__index");
		registerMetaFunction(&entry<bindra__log__newindex>, "__newindex");
		registerFunction(&entry<bindra__log__debug>, "debug");
		registerFunction(&entry<bindra__log__write>, "write");
		registerFunction(&entry<bindra__log__warn>, "warn");
		registerFunction(&entry<bindra__log__error>, "error");
		endTable();
		// Makes the log table its own instance: its "__index" and "__newindex" were stored in this
		// metatable, and only with it set on the table do reads such as bindra.log.level_warn
		// arrive there.
		setMetatable(tableName, dstr(tableName) + ".__class_metatable");
	}
} // namespace bindra::log
