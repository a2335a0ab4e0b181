#include "Menu/Dialog/UseNewProduct.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	UseNewProduct::UseNewProduct() : vantor::menu::Dialog("menu/dialog/use_new_product", 2)
	{
		applyCommonSettings(*this, "button_dialog_1");
	}

	UseNewProduct::~UseNewProduct() = default;

	bool UseNewProduct::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}
} // namespace Menu::Dialog
