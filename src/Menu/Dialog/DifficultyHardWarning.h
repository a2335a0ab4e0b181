#pragma once

#include "vantor/menu/Dialog.h"

namespace Menu::Dialog
{
	// The warning before choosing the hard difficulty.
	class DifficultyHardWarning : public vantor::menu::Dialog
	{
	public:
		DifficultyHardWarning();
		~DifficultyHardWarning() override;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Dialog
