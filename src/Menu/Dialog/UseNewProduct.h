#pragma once

#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// The question whether a newly bought product goes into use.
	class UseNewProduct : public vantor::menu::Dialog
	{
	public:
		UseNewProduct();
		~UseNewProduct() override;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
