/*
 * Tells the inherited error list which label and scroll area to use.
 */
#include "Menu/Overlay/LuaError.h"

namespace Menu::Overlay
{
	LuaError::LuaError() : tarvos::menu::overlay::LuaError("menu/overlay/lua_error")
	{
		labelName = "label_text";
		scrollAreaName = "scroll_area";
	}

	LuaError::~LuaError() = default;
} // namespace Menu::Overlay
