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

		// The texts are the labels' text keys, so they follow the language.
		void show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName) override;
		using vantor::menu::Dialog::show;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
