/*
 * Lets Lua scripts read the state of a data manager without changing it. A property read runs the
 * __index method, which compares the key with the known names and pushes the matching value, while
 * a write ends in the shared ReadOnlyNewIndex. _registerLuaMethods ties these methods to the class
 * table.
 */
#include "ludra/DataManager.h"
#include "api/api.h"
#include "bindra/Class.h"

// The Lua class "ludra.DataManager": read-only properties, no methods.
namespace ludra::api
{
	namespace
	{
		const char* const luaClassName = "ludra.DataManager";
	} // namespace

	class DataManager____index : public bindra::Method<DataManager>
	{
	public:
		DataManager____index() : Method("__index", luaClassName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "loaded")
			{
				this->pushBool(this->self->loaded);
			}
			else if (key == "path")
			{
				this->pushString(this->self->getPath());
			}
			else if (key == "database_path")
			{
				this->pushString(this->self->getDatabasePath());
			}
			else
			{
				// Any other key, even one differing only in case, is reported as a missing
				// property; no nil is pushed.
				this->_errorPropertyNotFound(key);
			}
		}
	};

	class DataManager____newindex : public ReadOnlyNewIndex<DataManager>
	{
	public:
		DataManager____newindex() : ReadOnlyNewIndex(luaClassName) {}
	};

	class DataManager____tostring : public bindra::Method<DataManager>
	{
	public:
		DataManager____tostring() : Method("__tostring", luaClassName) {}

	protected:
		void execute() override { this->pushString("<" + this->self->getLuaClassName() + ">"); }
	};
} // namespace ludra::api

namespace ludra
{
	void DataManager::_registerLuaMethods()
	{
		bindra::declareClass(api::luaClassName, bindra::_classBaseName(), "");
		bindra::registerMetaFunction(&bindra::entry<api::DataManager____index>, "__index");
		bindra::registerMetaFunction(&bindra::entry<api::DataManager____newindex>, "__newindex");
		bindra::registerMetaFunction(&bindra::entry<api::DataManager____tostring>, "__tostring");
		// Closes the table declareClass opened, so further registrations belong above it.
		bindra::endTable();
	}
} // namespace ludra
