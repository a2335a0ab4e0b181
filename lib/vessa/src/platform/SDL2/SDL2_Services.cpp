#include "SDL2_Services.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>

#include "dorvik/Array.h"
#include "dorvik/Log.h"
#include "vessa/vessa.h"

namespace vessa::detail
{
	namespace
	{
		SdlShowMessageBox& showHook()
		{
			static SdlShowMessageBox hook;
			return hook;
		}

		SdlOpenUrl& openUrlHook()
		{
			static SdlOpenUrl hook;
			return hook;
		}

		// The process that shows a box now; 0 when none does.
		std::atomic<pid_t> boxOwner{0};

		// Runs in every child forked while a box is shown: SDL draws its X11 box in a forked child and
		// waits for it, and that child must not stay on screen when the game is killed.
		void endWithBoxOwner()
		{
			pid_t owner = boxOwner.load();
			if (owner == 0)
			{
				return;
			}
			::prctl(PR_SET_PDEATHSIG, SIGKILL);
			// The owner may have died between the fork and the line above: nothing would signal then.
			if (::getppid() != owner)
			{
				::_exit(1);
			}
		}

		// Shows the box through show; children forked meanwhile end with this process.
		template <class Show> int showTiedToThisProcess(Show show)
		{
			static const bool hooked = (::pthread_atfork(nullptr, nullptr, &endWithBoxOwner) == 0);
			(void)hooked;
			boxOwner.store(::getpid());
			int result = show();
			boxOwner.store(0);
			return result;
		}

		SDL_MessageBoxButtonData makeButton(const MessageBoxButton& button, const char* text, Uint32 flags)
		{
			SDL_MessageBoxButtonData result;
			result.flags = flags;
			result.buttonid = button.value;
			result.text = text;
			return result;
		}
	} // namespace

	void setSdlShowMessageBox(SdlShowMessageBox function)
	{
		showHook() = std::move(function);
	}

	void setSdlOpenUrl(SdlOpenUrl function)
	{
		openUrlHook() = std::move(function);
	}

	bool showSdlMessageBox(const dstr& title, const dstr& text, const MessageBoxButton& buttons, const MessageBoxStyle& style, void* owner,
	                       int& answer)
	{
		const Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
		const Uint32 escapeKey = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
		darray<SDL_MessageBoxButtonData> buttonData;
		// Return picks the first button; Escape picks Cancel, or OK when it is the only button, and
		// nothing in a yes/no box.
		if (buttons == MessageBoxButton::OkCancel)
		{
			buttonData.add(makeButton(MessageBoxButton::Ok, "OK", returnKey));
			buttonData.add(makeButton(MessageBoxButton::Cancel, "Cancel", escapeKey));
		}
		else if (buttons == MessageBoxButton::YesNo)
		{
			buttonData.add(makeButton(MessageBoxButton::Yes, "Yes", returnKey));
			buttonData.add(makeButton(MessageBoxButton::No, "No", 0));
		}
		else if (buttons == MessageBoxButton::YesNoCancel)
		{
			buttonData.add(makeButton(MessageBoxButton::Yes, "Yes", returnKey));
			buttonData.add(makeButton(MessageBoxButton::No, "No", 0));
			buttonData.add(makeButton(MessageBoxButton::Cancel, "Cancel", escapeKey));
		}
		else
		{
			buttonData.add(makeButton(MessageBoxButton::Ok, "OK", returnKey | escapeKey));
		}
		Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
		if (style == MessageBoxStyle::Critical)
		{
			flags |= SDL_MESSAGEBOX_ERROR;
		}
		else if (style == MessageBoxStyle::Warning)
		{
			flags |= SDL_MESSAGEBOX_WARNING;
		}
		else if (style == MessageBoxStyle::Info || style == MessageBoxStyle::Question)
		{
			flags |= SDL_MESSAGEBOX_INFORMATION;
		}
		SDL_MessageBoxData data;
		data.flags = flags;
		data.window = static_cast<SDL_Window*>(owner);
		data.title = title.c_str();
		data.message = text.c_str();
		data.numbuttons = buttonData.size();
		data.buttons = buttonData.data();
		data.colorScheme = nullptr;
		int buttonId = -1;
		int result =
		    showTiedToThisProcess([&]() { return (showHook() ? showHook()(&data, &buttonId) : SDL_ShowMessageBox(&data, &buttonId)); });
		if (result != 0)
		{
			dlog::error(logTag, dstr("Could not show message box: ") + SDL_GetError());
			return false;
		}
		if (buttonId == -1)
		{
			// Closed by the window manager: as if Escape was pressed.
			for (const SDL_MessageBoxButtonData& button : buttonData)
			{
				if ((button.flags & escapeKey) != 0)
				{
					buttonId = button.buttonid;
				}
			}
		}
		answer = buttonId;
		return true;
	}

	bool openSdlUrl(const dstr& url)
	{
		// SDL starts the desktop's opener as a child process with the address as one argument; no shell.
		int result = (openUrlHook() ? openUrlHook()(url.c_str()) : SDL_OpenURL(url.c_str()));
		return (result == 0);
	}
} // namespace vessa::detail
