/*
 * Supplies fallback handlers for controller events: buttons, axes and connection changes. Each one
 * ignores its arguments and only writes a debug line, so an event that nobody handles shows in the
 * log and has no other effect.
 */
#include "vessa/ControllerDelegate.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	ControllerDelegate::~ControllerDelegate() {}

	void ControllerDelegate::onButtonDown(int controllerIndex, const Button& buttonCode)
	{
		(void)controllerIndex;
		(void)buttonCode;
		dlog::debug(logTag, "Event onButtonDown() was not implemented.");
	}

	void ControllerDelegate::onButtonUp(int controllerIndex, const Button& buttonCode)
	{
		(void)controllerIndex;
		(void)buttonCode;
		dlog::debug(logTag, "Event onButtonUp() was not implemented.");
	}

	// Writes one line per call, so a stream of axis changes repeats it in the debug log.
	void ControllerDelegate::onControllerAxisChange(int controllerIndex, const Button& buttonCode, float axisValue)
	{
		(void)controllerIndex;
		(void)buttonCode;
		(void)axisValue;
		dlog::debug(logTag, "Event onControllerAxisChange() was not implemented.");
	}

	void ControllerDelegate::onControllerConnectionChanged(int controllerIndex, bool connected)
	{
		(void)controllerIndex;
		(void)connected;
		dlog::debug(logTag, "Event onControllerConnectionChanged() was not implemented.");
	}
} // namespace vessa
