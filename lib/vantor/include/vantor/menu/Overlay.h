#pragma once

#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// A modal menu drawn above the scene and the dialogs, registered once with the scene manager.
	// Concrete overlays bind their buttons into overlayButtons.
	class Overlay : public Base
	{
	public:
		explicit Overlay(const dstr& name = "");

		dstr getLuaClassName() const override { return "vantor.menu.Overlay"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Overlay.__class_metatable"; }

	protected:
		ButtonMap overlayButtons;

		bool _onButtonClick(vessaui::Object* object) override;
		// Binds the handler to the object's clicks, which reach it in the next update.
		void _registerOverlayButton(vessaui::Object* object, ButtonCallback handler);
	};
} // namespace vantor::menu
