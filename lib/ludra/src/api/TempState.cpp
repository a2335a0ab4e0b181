/*
 * Lets Lua scripts read the temporary state, set its tutorial step and run its setup, clear,
 * update and refresh steps. Reads and writes of properties arrive in the "__index" and
 * "__newindex" classes, which compare the key with the known names; the other classes pass the
 * call straight on to the native object. TempState::_registerLuaMethods() registers them all under
 * one class name.
 */
#include "ludra/TempState.h"
#include "Numbers.h"
#include "api/api.h"
#include "bindra/Class.h"

// The Lua class "ludra.TempState".
namespace ludra::api
{
	namespace
	{
		const char* const luaClassName = "ludra.TempState";
	} // namespace

	class TempState____index : public bindra::Method<TempState>
	{
	public:
		TempState____index() : Method("__index", luaClassName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "time")
			{
				this->pushNumber(this->self->time);
			}
			else if (key == "tutorial_step_index")
			{
				this->pushNumber(this->self->tutorialStepIndex);
			}
			else if (key == "loading_progress")
			{
				// Read through load(), unlike the two plain fields above. Scripts can read this
				// value and time but not set them.
				this->pushNumber(this->self->loadingProgress.load());
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}
	};

	class TempState____newindex : public bindra::Method<TempState>
	{
	public:
		// The "?" leaves the kind of the new value open here; execute() checks it for the one
		// property that can be set.
		TempState____newindex() : Method("__newindex", luaClassName, "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			// Both conditions must hold: a known name with a value that is not a number ends in
			// _errorPropertyNotFound() as well, and the field keeps its old value.
			if (key == "tutorial_step_index" && this->isNumber(2))
			{
				// Lua hands the number over as a floating-point value while the field holds a
				// whole one, so it is converted on the way.
				this->self->tutorialStepIndex = detail::truncateToInt(lua_tonumber(this->state, 2));
				return;
			}
			this->_errorPropertyNotFound(key);
		}
	};

	class TempState____tostring : public bindra::Method<TempState>
	{
	public:
		TempState____tostring() : Method("__tostring", luaClassName) {}

	protected:
		void execute() override { this->pushString("<" + this->self->getLuaClassName() + ">"); }
	};

	class TempState__setup : public bindra::Method<TempState>
	{
	public:
		TempState__setup() : Method("setup", luaClassName) {}

	protected:
		void execute() override { this->self->setup(); }
	};

	class TempState__clear : public bindra::Method<TempState>
	{
	public:
		TempState__clear() : Method("clear", luaClassName) {}

	protected:
		void execute() override { this->self->clear(); }
	};

	class TempState__update : public bindra::Method<TempState>
	{
	public:
		TempState__update() : Method("update", luaClassName) {}

	protected:
		void execute() override { this->self->update(); }
	};

	class TempState__refresh : public bindra::Method<TempState>
	{
	public:
		TempState__refresh() : Method("refresh", luaClassName) {}

	protected:
		void execute() override { this->self->refresh(); }
	};
} // namespace ludra::api

namespace ludra
{
	// A member of TempState, so it stands outside the api namespace and has to reach in for the
	// binding classes and the class name. The register calls belong between declareClass() and
	// endTable().
	void TempState::_registerLuaMethods()
	{
		using namespace api;
		bindra::declareClass(api::luaClassName, bindra::_classBaseName(), "");
		bindra::registerMetaFunction(&bindra::entry<TempState____index>, "__index");
		bindra::registerMetaFunction(&bindra::entry<TempState____newindex>, "__newindex");
		bindra::registerMetaFunction(&bindra::entry<TempState____tostring>, "__tostring");
		bindra::registerFunction(&bindra::entry<TempState__setup>, "setup");
		bindra::registerFunction(&bindra::entry<TempState__clear>, "clear");
		bindra::registerFunction(&bindra::entry<TempState__update>, "update");
		bindra::registerFunction(&bindra::entry<TempState__refresh>, "refresh");
		bindra::endTable();
	}
} // namespace ludra
