/*
 * Provides a menu that starts hidden and is marked modal, with its own button map served by the
 * click handling in Base.
 */
#include "vantor/menu/Overlay.h"

namespace vantor::menu
{
	Overlay::Overlay(const dstr& name) : Base(nullptr, name)
	{
		always_modal = true;
		visible_on_setup = false;
	}

	bool Overlay::_onButtonClick(vessaui::Object* object)
	{
		return _onMapButtonClick(overlayButtons, object);
	}

	void Overlay::_registerOverlayButton(vessaui::Object* object, ButtonCallback handler)
	{
		_registerMapButton(overlayButtons, object, std::move(handler));
	}
} // namespace vantor::menu
