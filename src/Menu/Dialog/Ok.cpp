/*
 * Confirm and cancel both press button_dialog_0 here; showing the dialog sets the text keys, then
 * fits the panel to them, then calls the base without plain texts.
 */
#include "Menu/Dialog/Ok.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	Ok::Ok() : vantor::menu::Dialog("menu/dialog/ok", 1)
	{
		applyCommonSettings(*this, "button_dialog_0");
	}

	Ok::~Ok() = default;

	void Ok::show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		setTextKeys(*this, texts);
		fitToText(*this);
		vantor::menu::Dialog::show(caller, owner, darray<dstr>(), inputStateName);
	}

	bool Ok::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}
} // namespace Menu::Dialog
