#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Overlay.h"

namespace tarvos::menu::overlay
{
	// Lists the texts of script errors, a red line of dashes between two; a click, a confirm key or a
	// cancel key dismisses them all.
	class LuaError : public vantor::menu::Overlay
	{
	public:
		// In arrival order, since the overlay was last dismissed.
		darray<dstr> errors;
		dstr labelName;
		dstr scrollAreaName;
		// 111 dashes.
		dstr separator;

		explicit LuaError(const dstr& name);
		~LuaError() override;

		// Adds the text to the list and shows the overlay.
		void addError(const dstr& text);

	protected:
		void _updateInput() override;
	};
} // namespace tarvos::menu::overlay
