#pragma once

#include "vantor/menu/Base.h"

namespace kelda::menu::game
{
	// Base of the level-finish menu; the game's menu brings the content.
	class Finish : public vantor::menu::Base
	{
	public:
		using vantor::menu::Base::Base;
	};
} // namespace kelda::menu::game
