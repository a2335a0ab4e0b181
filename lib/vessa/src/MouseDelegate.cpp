/*
 * Gives each mouse event a fallback that ignores its arguments and writes a debug line to the log,
 * so a subclass needs to override just the events it handles, and an event left out shows up in
 * the log.
 */
#include "vessa/MouseDelegate.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	MouseDelegate::~MouseDelegate() {}

	void MouseDelegate::onMouseDown(const Key& keyCode)
	{
		(void)keyCode;
		dlog::debug(logTag, "Event onMouseDown() was not implemented.");
	}

	void MouseDelegate::onMouseUp(const Key& keyCode)
	{
		(void)keyCode;
		dlog::debug(logTag, "Event onMouseUp() was not implemented.");
	}

	void MouseDelegate::onMouseCancel(const Key& keyCode)
	{
		(void)keyCode;
		dlog::debug(logTag, "Event onMouseCancel() was not implemented.");
	}

	void MouseDelegate::onMouseMove()
	{
		dlog::debug(logTag, "Event onMouseMove() was not implemented.");
	}

	void MouseDelegate::onMouseScroll(float x, float y)
	{
		(void)x;
		(void)y;
		dlog::debug(logTag, "Event onMouseScroll() was not implemented.");
	}
} // namespace vessa
