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

		virtual bool isVisibilityAnimated() const;
		// The root visible, not transparent and hit-testable: an always-modal overlay then takes the input.
		virtual bool isShownForInput() const;
	};
} // namespace vantor::menu
