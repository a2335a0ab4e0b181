#pragma once

#include "bindra/Class.h"

namespace bindra::detail
{
	// A member of a value class. The receiver step takes the receiver off the stack while self still points
	// into its copy; a temporary receiver ('mvec2(1, 2):dot(v)') would then be left to the collector during
	// the body. It stays anchored in the registry until the member's next call.
	template <class T> class WrapMember : public WrapMethod<T>
	{
	public:
		using WrapMethod<T>::WrapMethod;

	protected:
		void _preCall(bool removeFirst) override
		{
			lua_pushlightuserdata(this->state, this);
			lua_pushvalue(this->state, 1);
			lua_rawset(this->state, LUA_REGISTRYINDEX);
			WrapMethod<T>::_preCall(removeFirst);
		}
	};
} // namespace bindra::detail
