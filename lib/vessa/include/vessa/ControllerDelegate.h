#pragma once

#include "vessa/Key.h"

namespace vessa
{
	// Receives game-controller buttons, axes and connections. Every default logs that it was not implemented.
	class ControllerDelegate
	{
	public:
		virtual ~ControllerDelegate();
		virtual void onButtonDown(int controllerIndex, const Button& buttonCode);
		virtual void onButtonUp(int controllerIndex, const Button& buttonCode);
		virtual void onControllerAxisChange(int controllerIndex, const Button& buttonCode, float axisValue);
		virtual void onControllerConnectionChanged(int controllerIndex, bool connected);
	};
} // namespace vessa
