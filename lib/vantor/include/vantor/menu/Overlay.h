#pragma once

#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// A menu drawn over every scene, registered once with the scene manager.
	class Overlay : public Base
	{
	public:
		using Base::Base;
	};
} // namespace vantor::menu
