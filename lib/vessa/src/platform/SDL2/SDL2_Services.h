#pragma once

#include <SDL.h>

#include <functional>

#include "dorvik/String.h"
#include "vessa/MessageBox.h"

// Message boxes and web links through SDL. Both work before SDL is started. The SDL calls can
// be replaced, so tests see what would be shown or opened without a display.
namespace vessa::detail
{
	using SdlShowMessageBox = std::function<int(const SDL_MessageBoxData* data, int* buttonId)>;
	using SdlOpenUrl = std::function<int(const char* url)>;

	// An empty function restores SDL's own.
	void setSdlShowMessageBox(SdlShowMessageBox function);
	void setSdlOpenUrl(SdlOpenUrl function);

	// Shows the box owned by owner (an SDL_Window, or null) and waits for the answer: the number of
	// the MessageBoxButton pressed; a box closed without a button answers as Escape would, -1
	// when Escape picks nothing. False, with an error logged, when SDL could not show it.
	bool showSdlMessageBox(const dstr& title, const dstr& text, const MessageBoxButton& buttons, const MessageBoxStyle& style, void* owner,
	                       int& answer);
	// True when SDL handed the address on.
	bool openSdlUrl(const dstr& url);
} // namespace vessa::detail
