/*
 * Keeps "button_cancel" hidden while a wait counts down, then reveals it. show() hides the button
 * and starts the wait, _update() watches waitTime, and a click on the button hides the overlay.
 */
#include "Menu/Overlay/Network.h"

#include "vessaui/Object.h"

namespace Menu::Overlay
{
	Network::Network() : vantor::menu::Overlay("menu/overlay/network")
	{
		confirmButtonName = "button_cancel";
		cancelButtonName = "button_cancel";
	}

	Network::~Network() = default;

	void Network::show()
	{
		vantor::menu::Overlay::show();
		// Done on every show, because the button is still visible from an earlier showing that ran
		// past the delay.
		getObject("button_cancel")->setVisible(false);
		waitFor(cancelDelay);
	}

	void Network::_registerButtons()
	{
		vantor::menu::Overlay::_registerButtons();
		_registerOverlayButton(getObject("button_cancel"),
		                       [this](vessaui::Object* /*object*/)
		                       {
			                       hide();
			                       return true;
		                       });
	}

	void Network::_update()
	{
		if (waitTime <= 0.0f)
		{
			getObject("button_cancel")->setVisible(true);
		}
	}

	bool Network::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Overlay::_onButtonClick(object);
	}
} // namespace Menu::Overlay
