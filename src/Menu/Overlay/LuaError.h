#pragma once

#include "tarvos/menu/overlay/LuaError.h"

namespace Menu::Overlay
{
	// The game framework's script error list on the game's dataset.
	class LuaError : public tarvos::menu::overlay::LuaError
	{
	public:
		LuaError();
		~LuaError() override;
	};
} // namespace Menu::Overlay
