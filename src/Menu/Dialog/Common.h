#pragma once

#include "dorvik/String.h"
#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// What every game dialog shares: fades and scales in and out through "container", the confirm key
	// presses the first button and the cancel key the given one.
	inline void applyCommonSettings(vantor::menu::Dialog& dialog, const dstr& cancelButton)
	{
		dialog.use_show_animation = true;
		dialog.use_hide_animation = true;
		dialog.scale_object_name = "container";
		dialog.confirmButtonName = "button_dialog_0";
		dialog.cancelButtonName = cancelButton;
	}
} // namespace Menu::Dialog
