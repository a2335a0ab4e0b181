#pragma once

#include "vantor/Context.h"

namespace vantor::menu
{
	// Base of the menus: a context that is shown and hidden, optionally with an animation.
	class Base : public Context
	{
	public:
		explicit Base(const dstr& name = "");

		// Takes all input while visible and makes the scene and the dialogs inactive.
		bool always_modal = false;

		virtual bool isVisible() const;
		virtual bool isVisibilityAnimated() const;
		// Visible through its root object, hit-testable (used for always-modal overlays).
		virtual bool isShownForInput() const;
		virtual void hide() {}
		virtual bool isWaitingAnimation() const { return false; }
	};
} // namespace vantor::menu
