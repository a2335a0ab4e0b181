/*
 * Gives touch events a fallback that ignores the touches and writes a debug line.
 */
#include "vessa/TouchDelegate.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	TouchDelegate::~TouchDelegate() {}

	void TouchDelegate::onTouch(const darray<mvec2>& touches)
	{
		(void)touches;
		dlog::debug(logTag, "Event onTouch() was not implemented.");
	}
} // namespace vessa
