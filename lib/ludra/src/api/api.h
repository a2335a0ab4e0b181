#pragma once

#include "bindra/Class.h"
#include "bindra/Function.h"

// The script surface of the library: the table "ludra" and the Lua classes of its native classes.
namespace ludra::api
{
	// The table "ludra" with its properties and makeTimeString.
	void registerLuaModule();
	void registerFileManagerClass();
	void registerProfileClass();
	// Everything, in start-up order.
	void registerClasses();

	// "__newindex" of a class without writable properties: a method's name is ignored, any other key
	// raises the property error. (The base kind's own one wants a Lua superclass these classes lack.)
	template <class T> class ReadOnlyNewIndex : public bindra::Method<T>
	{
	public:
		explicit ReadOnlyNewIndex(const char* luaClassName) : bindra::Method<T>("__newindex", luaClassName, "s?") { this->lookup = true; }

	protected:
		void execute() override { this->_errorPropertyNotFound(this->getString(1)); }
	};
} // namespace ludra::api
