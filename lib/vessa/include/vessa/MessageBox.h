#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace vessa
{
	// A single answer (Ok, Cancel, Yes, No) or the set of buttons a box shows (the last three).
	class MessageBoxButton : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(MessageBoxButton);

	public:
		static const MessageBoxButton Ok;
		static const MessageBoxButton Cancel;
		static const MessageBoxButton Yes;
		static const MessageBoxButton No;
		static const MessageBoxButton OkCancel;
		static const MessageBoxButton YesNo;
		static const MessageBoxButton YesNoCancel;
	};

	// The icon of a box.
	class MessageBoxStyle : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(MessageBoxStyle);

	public:
		static const MessageBoxStyle Normal;
		static const MessageBoxStyle Info;
		static const MessageBoxStyle Warning;
		static const MessageBoxStyle Critical;
		static const MessageBoxStyle Question;
	};

	// Receives the answer of a box.
	using MessageBoxCallback = void (*)(const MessageBoxButton& button);

	// Blocks until answered, then hands the answer to callback (when set). Without a display the
	// text goes to standard error and no answer comes. customButtonTitles are not shown on this
	// platform. terminateAppOnDisplay stops and destroys the window first and ends the process
	// with 0 after the answer, without the application's destroy hook.
	void showMessageBox(const dstr& title, const dstr& text, const MessageBoxButton& buttons = MessageBoxButton::Ok,
	                    const MessageBoxStyle& style = MessageBoxStyle::Normal,
	                    const dmap<MessageBoxButton, dstr>& customButtonTitles = dmap<MessageBoxButton, dstr>(),
	                    MessageBoxCallback callback = nullptr, bool modal = false, bool terminateAppOnDisplay = false);
} // namespace vessa
