#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Dialog.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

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

	// "text_dialog_<i>" gets the i-th text key; the labels beyond keep their dataset texts. Set before
	// the framework's show, which would take them as plain texts.
	inline void setTextKeys(vantor::menu::Dialog& dialog, const darray<dstr>& keys)
	{
		for (int i = 0; i < keys.size() && dialog.getDataset() != nullptr; ++i)
		{
			dialog.getDataset()->getObject<vessaui::LabelBase>("text_dialog_" + dstr(i))->setTextKey(keys[i]);
		}
	}
} // namespace Menu::Dialog
