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
		dstr getLuaClassName() const override { return "tarvos.data.Base"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.Base.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
