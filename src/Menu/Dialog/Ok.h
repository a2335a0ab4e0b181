#pragma once

#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// A message with one button.
	class Ok : public vantor::menu::Dialog
	{
	public:
		Ok();
		~Ok() override;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
