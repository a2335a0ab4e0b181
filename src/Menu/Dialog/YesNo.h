/*
 * Declares a two-way question dialog whose clicks pass through an override of the base handler.
 */
#pragma once

#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// A yes-or-no question.
	class YesNo : public vantor::menu::Dialog
	{
	public:
		YesNo();
		~YesNo() override;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
