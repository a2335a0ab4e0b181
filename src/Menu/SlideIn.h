#pragma once

#include "vantor/menu/Base.h"

namespace Menu::SlideIn
{
	// The panel's root slides between x = -width (off screen to the left) and x = 0.
	void animateShow(vantor::menu::Base& menu);
	void animateHide(vantor::menu::Base& menu);
	void setShown(vantor::menu::Base& menu);
	void setHidden(vantor::menu::Base& menu);

	// A side panel (a root narrower than half the window) covers the middle of a 4:3 window: the centred
	// content of the menus and scene below it ("logo", "container") moves right to the panel's edge
	// while it is shown, and back to the middle when no side panel is left. Wide windows keep it centred.
	float roomFor(const vantor::menu::Base& menu, bool shown, float contentWidth, float windowWidth);
	void makeRoom(vantor::menu::Base& menu, bool shown);
} // namespace Menu::SlideIn

// The four visibility hooks of a menu class that slides in; used inside the class body.
#define OLVENA_SLIDE_IN_HOOKS                                                                                                              \
	void _animateShow() override                                                                                                           \
	{                                                                                                                                      \
		Menu::SlideIn::animateShow(*this);                                                                                                 \
	}                                                                                                                                      \
	void _animateHide() override                                                                                                           \
	{                                                                                                                                      \
		Menu::SlideIn::animateHide(*this);                                                                                                 \
	}                                                                                                                                      \
	void _setShown() override                                                                                                              \
	{                                                                                                                                      \
		Menu::SlideIn::setShown(*this);                                                                                                    \
	}                                                                                                                                      \
	void _setHidden() override                                                                                                             \
	{                                                                                                                                      \
		Menu::SlideIn::setHidden(*this);                                                                                                   \
	}
