/*
 * Asks whether to buy an upgradable, with two buttons, and shows a hint for as long as the first
 * button is disabled.
 */
#include "Menu/Dialog/BuyUpgradable.h"

#include "Menu/Dialog/Common.h"

namespace Menu::Dialog
{
	BuyUpgradable::BuyUpgradable() : vantor::menu::Dialog("menu/dialog/buy_upgradable", 2)
	{
		applyCommonSettings(*this, "button_dialog_1");
	}

	BuyUpgradable::~BuyUpgradable() = default;

	void BuyUpgradable::show(vantor::Context* caller, vantor::Context* owner, const darray<dstr>& texts, const dstr& inputStateName)
	{
		// The keys are applied to the dialog here, so the base class gets an empty list of texts.
		setTextKeys(*this, texts);
		vantor::menu::Dialog::show(caller, owner, darray<dstr>(), inputStateName);
	}

	bool BuyUpgradable::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Dialog::_onButtonClick(object);
	}

	void BuyUpgradable::_update()
	{
		vantor::menu::Dialog::_update();
		if (dataset == nullptr)
		{
			return;
		}
		getObject("text_not_enough")->setVisible(!getObject("button_dialog_0")->isEnabled());
	}
} // namespace Menu::Dialog
