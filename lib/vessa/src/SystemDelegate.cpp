/*
 * Supplies the fallback answers to window and system events, so that a delegate needs to handle
 * only the events it cares about. The fallbacks ignore their arguments and write a debug line;
 * they change no state. Only the quit event has an answer to give back.
 */
#include "vessa/SystemDelegate.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa
{
	SystemDelegate::~SystemDelegate() {}

	// Answers true whatever canCancel says.
	bool SystemDelegate::onQuit(bool canCancel)
	{
		(void)canCancel;
		dlog::debug(logTag, "Event onQuit() was not implemented.");
		return true;
	}

	void SystemDelegate::onWindowSizeChanged(int width, int height, bool fullscreen)
	{
		(void)width;
		(void)height;
		(void)fullscreen;
		dlog::debug(logTag, "Event onWindowSizeChanged() was not implemented.");
	}

	void SystemDelegate::onWindowFocusChanged(bool focused)
	{
		(void)focused;
		dlog::debug(logTag, "Event onWindowFocusChanged() was not implemented.");
	}

	void SystemDelegate::onInputModeChanged(const InputMode& inputMode)
	{
		(void)inputMode;
		dlog::debug(logTag, "Event onInputModeChanged() was not implemented.");
	}

	void SystemDelegate::onVirtualKeyboardChanged(bool visible, float heightRatio)
	{
		(void)visible;
		(void)heightRatio;
		dlog::debug(logTag, "Event onVirtualKeyboardChanged() was not implemented.");
	}

	void SystemDelegate::onLowMemoryWarning()
	{
		dlog::debug(logTag, "Event onLowMemoryWarning() was not implemented.");
	}
} // namespace vessa
