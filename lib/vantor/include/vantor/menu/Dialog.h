#pragma once

#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// A menu that a context shows over itself and that owns the input while shown.
	class Dialog : public Base
	{
	public:
		using Base::Base;
	};
} // namespace vantor::menu
