#pragma once

#include "vantor/menu/Overlay.h"

namespace Menu::Overlay
{
	// A waiting screen; its cancel button appears only after 30 seconds of each showing.
	class Network : public vantor::menu::Overlay
	{
	public:
		// Seconds before "button_cancel" appears.
		static constexpr float cancelDelay = 30.0f;

		Network();
		~Network() override;

		void show() override;

	protected:
		void _registerButtons() override;
		void _update() override;
		bool _onButtonClick(vessaui::Object* object) override;
	};
} // namespace Menu::Overlay
