#pragma once

#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// A question before buying an upgrade in the shop.
	class BuyUpgradable : public vantor::menu::Dialog
	{
	public:
		BuyUpgradable();
		~BuyUpgradable() override;

		// The texts are the labels' text keys, so they follow the language.
		void show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName) override;
		using vantor::menu::Dialog::show;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
		// The shop turns Buy off after showing the dialog when the money is short; the line that says so
		// follows the button.
		void _update() override;
	};
} // namespace Menu::Dialog
