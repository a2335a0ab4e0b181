/*
 * Puts the caller's texts on the labels as text keys and then opens the dialog through the base
 * with an empty list; the panel keeps its dataset height, as nothing fits it to the text.
 */
#include "Menu/Dialog/UseNewProduct.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	UseNewProduct::UseNewProduct() : vantor::menu::Dialog("menu/dialog/use_new_product", 2)
	{
		applyCommonSettings(*this, "button_dialog_1");
	}

	UseNewProduct::~UseNewProduct() = default;

	void UseNewProduct::show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		setTextKeys(*this, texts);
		vantor::menu::Dialog::show(caller, owner, darray<dstr>(), inputStateName);
	}

	bool UseNewProduct::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}
} // namespace Menu::Dialog
