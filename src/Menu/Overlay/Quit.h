#pragma once

#include "vantor/menu/Overlay.h"

namespace Menu::Overlay
{
	// The question whether to leave the game: "button_yes" ends the run at the end of the frame,
	// "button_no" closes the question.
	class Quit : public vantor::menu::Overlay
	{
	public:
		Quit();
		~Quit() override;

	protected:
		void _registerButtons() override;
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Overlay
