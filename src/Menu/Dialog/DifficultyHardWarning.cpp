/*
 * Sets the caller's texts as label text keys first, so that the panel is fitted to the final body
 * text before the base opens it with an empty text list; the cancel key presses button_dialog_1.
 */
#include "Menu/Dialog/DifficultyHardWarning.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	DifficultyHardWarning::DifficultyHardWarning() : vantor::menu::Dialog("menu/dialog/difficulty_hard_warning", 2)
	{
		applyCommonSettings(*this, "button_dialog_1");
	}

	DifficultyHardWarning::~DifficultyHardWarning() = default;

	void DifficultyHardWarning::show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		setTextKeys(*this, texts);
		fitToText(*this);
		vantor::menu::Dialog::show(caller, owner, darray<dstr>(), inputStateName);
	}

	bool DifficultyHardWarning::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}
} // namespace Menu::Dialog
