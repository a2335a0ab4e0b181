#pragma once

#include "vessa/ControllerDelegate.h"
#include "vessa/KeyboardDelegate.h"
#include "vessa/MouseDelegate.h"
#include "vessa/TouchDelegate.h"

namespace vessa
{
	// One object that can be the window's keyboard, mouse, touch and controller delegate at once.
	class InputDelegate : public KeyboardDelegate, public MouseDelegate, public TouchDelegate, public ControllerDelegate
	{
	public:
		~InputDelegate() override;
	};
} // namespace vessa
