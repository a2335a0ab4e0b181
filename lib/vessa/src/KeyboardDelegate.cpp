/*
 * Default handlers for keyboard events: each ignores its argument and only logs at debug level
 * that the event was not implemented, so the event has no other effect.
 */
#include "vessa/KeyboardDelegate.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	KeyboardDelegate::~KeyboardDelegate() {}

	void KeyboardDelegate::onKeyDown(const Key& keyCode)
	{
		(void)keyCode;
		dlog::debug(logTag, "Event onKeyDown() was not implemented.");
	}

	void KeyboardDelegate::onKeyUp(const Key& keyCode)
	{
		(void)keyCode;
		dlog::debug(logTag, "Event onKeyUp() was not implemented.");
	}

	void KeyboardDelegate::onChar(uint32_t charCode)
	{
		(void)charCode;
		dlog::debug(logTag, "Event onChar() was not implemented.");
	}
} // namespace vessa
