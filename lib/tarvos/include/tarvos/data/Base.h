#pragma once

#include "bindra/Marshal.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace tarvos::data
{
	// A named, read-only definition loaded from a data file; the base of every definition. Definitions
	// without a Lua class of their own are seen by scripts as "tarvos.data.Base".
	class Base : public strova::Serializable, public bindra::Class
	{
	public:
		dstr name;

		Base() = default;
		~Base() override;

		dstr getClassName() const override { return "tarvos::data::Base"; }
		darray<strova::Variable*> getVariables() override;
		// Out of line, in the library: reached through bindra::Class they go by a thunk, and gcc 12, devirtualising a
		// call to an inline one, refers to the thunk as its own without emitting it, which a program cannot link.
		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
