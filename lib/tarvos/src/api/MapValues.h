#pragma once

#include "bindra/Rows.h"
#include "dorvik/String.h"
#include "ludra/Position2.h"

// Arguments and results shared by the Lua classes of the map, its layers and its objects.
namespace tarvos::api
{
	inline constexpr const char* positionClass = "ludra.Position2";

	// The binding layer's argument error, as for a checked operand of the wrong class.
	template <class C> [[noreturn]] void argumentError(C& c, int index, const dstr& expected)
	{
		const int type = lua_type(c.lua(), index);
		dstr kind = (type == LUA_TNONE ? dstr("no value") : dstr(lua_typename(c.lua(), type)));
		const dstr objectClass = bindra::detail::objectClassName(c.lua(), index);
		if (type == LUA_TTABLE && !objectClass.empty())
		{
			kind = objectClass;
		}
		c.fail(dorvik::format("Error calling %s, passed argument %d as a %s, expected %s", c.getCallDescription().c_str(), index,
		                      kind.c_str(), expected.c_str()));
	}

	// A native object of class T (run-time test), else the argument error naming expected.
	template <class T, class C> T* nativeArgument(C& c, int index, const dstr& expected)
	{
		void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
		T* result = (object != nullptr ? dynamic_cast<T*>(static_cast<bindra::Class*>(object)) : nullptr);
		if (result == nullptr)
		{
			argumentError(c, index, expected);
		}
		return result;
	}

	// A copy of a "ludra.Position2" value argument; another class raises the argument error.
	template <class C> ludra::Position2 positionArgument(C& c, int index)
	{
		return *c.template wrap<ludra::Position2>(index, positionClass);
	}

	template <class C> void pushPosition(C& c, const ludra::Position2& position)
	{
		c.pushWrap(&position, sizeof(ludra::Position2), positionClass);
	}
} // namespace tarvos::api
