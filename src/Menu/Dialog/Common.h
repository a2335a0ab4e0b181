#pragma once

#include <cmath>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "vantor/menu/Dialog.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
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

	// The dialog as tall as its text: the body's box fits its lines with a little air, what stands under
	// it and the panel's background follow, and the panel keeps its middle. A short question in a box
	// three times its height looks lost.
	inline void fitToText(vantor::menu::Dialog& dialog)
	{
		const float air = 24.0f;
		vessaui::Dataset* dataset = dialog.getDataset();
		if (dataset == nullptr || lettra::renderer == nullptr || !dataset->hasObject("text_dialog_0") || !dataset->hasObject("container"))
		{
			return;
		}
		vessaui::Label* body = dataset->getObject<vessaui::Label>("text_dialog_0");
		vessaui::Object* panel = dataset->getObject("container");
		const float height = std::round(lettra::renderer->getTextHeight(body->getFont(), body->getText(), body->getWidth()) + air);
		const float change = height - body->getHeight();
		if (std::fabs(change) < 1.0f)
		{
			return;
		}
		const float below = body->getY() + body->getHeight();
		for (vessaui::Object* child : panel->getChildObjects())
		{
			if (child->getName() == "background")
			{
				child->setHeight(child->getHeight() + change);
			}
			else if (child != body && child->getY() >= below)
			{
				child->setY(child->getY() + change);
			}
		}
		body->setHeight(height);
		panel->setHeight(panel->getHeight() + change);
		panel->setY(std::round(panel->getY() - change * 0.5f));
		panel->resetPivot();
	}
} // namespace Menu::Dialog
