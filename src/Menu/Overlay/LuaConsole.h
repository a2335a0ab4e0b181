#pragma once

#include "tarvos/menu/overlay/LuaConsole.h"

namespace Menu::Overlay
{
	// The game framework's Lua console on the game's dataset; its panel slides down from above the
	// screen while it fades in.
	class LuaConsole : public tarvos::menu::overlay::LuaConsole
	{
	public:
		// userFolder: where "console.dat" keeps the history.
		explicit LuaConsole(const dstr& userFolder);
		~LuaConsole() override;

	protected:
		void _animateShow() override;
		void _setShown() override;
		void _animateHide() override;
		void _setHidden() override;

		vessaui::Object* _getSlider() const;
	};
} // namespace Menu::Overlay
