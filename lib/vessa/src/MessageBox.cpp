#include "vessa/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "dorvik/Log.h"
#include "platform/SDL2/SDL2_Services.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	const MessageBoxButton MessageBoxButton::Ok("Ok");
	const MessageBoxButton MessageBoxButton::Cancel("Cancel");
	const MessageBoxButton MessageBoxButton::Yes("Yes");
	const MessageBoxButton MessageBoxButton::No("No");
	const MessageBoxButton MessageBoxButton::OkCancel("OkCancel");
	const MessageBoxButton MessageBoxButton::YesNo("YesNo");
	const MessageBoxButton MessageBoxButton::YesNoCancel("YesNoCancel");

	const MessageBoxStyle MessageBoxStyle::Normal("Normal");
	const MessageBoxStyle MessageBoxStyle::Info("Info");
	const MessageBoxStyle MessageBoxStyle::Warning("Warning");
	const MessageBoxStyle MessageBoxStyle::Critical("Critical");
	const MessageBoxStyle MessageBoxStyle::Question("Question");

	namespace
	{
		// Replaced by every box shown, never cleared.
		MessageBoxCallback currentCallback = nullptr;
	} // namespace

	void showMessageBox(const dstr& title, const dstr& text, const MessageBoxButton& buttons, const MessageBoxStyle& style,
	                    const dmap<MessageBoxButton, dstr>& customButtonTitles, MessageBoxCallback callback, bool modal,
	                    bool terminateAppOnDisplay)
	{
		(void)customButtonTitles;
		if (terminateAppOnDisplay)
		{
			if (window != nullptr)
			{
				window->terminateMainLoop();
				window->destroy();
			}
			modal = true;
		}
		currentCallback = callback;
		void* owner = (modal && window != nullptr ? window->getBackendId() : nullptr);
		int answer = -1;
		if (!detail::showSdlMessageBox(title, text, buttons, style, owner, answer))
		{
			// No display: the player may still be looking at a terminal.
			std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
			std::fflush(stderr);
		}
		else if (currentCallback != nullptr)
		{
			if (answer == MessageBoxButton::Ok.value || answer == MessageBoxButton::Cancel.value || answer == MessageBoxButton::Yes.value ||
			    answer == MessageBoxButton::No.value)
			{
				currentCallback(MessageBoxButton(answer));
			}
			else
			{
				dlog::error(logTag, "Unknown message box callback: " + dstr(answer));
			}
		}
		if (terminateAppOnDisplay)
		{
			std::exit(0);
		}
	}
} // namespace vessa
