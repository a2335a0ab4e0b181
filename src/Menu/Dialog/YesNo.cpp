/*
 * Turns the caller's texts into label text keys, sizes the panel to the body they give and only
 * then lets the base show it; cancel presses button_dialog_1.
 */
#include "Menu/Dialog/YesNo.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	YesNo::YesNo() : vantor::menu::Dialog("menu/dialog/yes_no", 2)
	{
		applyCommonSettings(*this, "button_dialog_1");
	}

	YesNo::~YesNo() = default;

	void YesNo::show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		setTextKeys(*this, texts);
		fitToText(*this);
		vantor::menu::Dialog::show(caller, owner, darray<dstr>(), inputStateName);
	}

	bool YesNo::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}
} // namespace Menu::Dialog
