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

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
