/*
 * Shows a message box through SDL and passes the chosen button to a callback. The text is first
 * wrapped by code points instead of bytes, with words too long for a line cut into pieces. If no
 * box can be shown, title and text go to stderr and the callback is not called. On request the
 * main loop and the window are ended first and the process exits afterwards.
 */
#include "vessa/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "MessageBoxText.h"
#include "dorvik/Array.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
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

		// In UTF-8 the bytes after the first of a character have the form 10xxxxxx; counting the
		// others counts code points.
		bool isContinuationByte(char c)
		{
			return ((unsigned char)c & 0xC0) == 0x80;
		}

		int codePointCount(const dstr& text)
		{
			int count = 0;
			for (char c : text)
			{
				count += (isContinuationByte(c) ? 0 : 1);
			}
			return count;
		}

		// Byte length of the first count code points.
		size_t bytesOfCodePoints(const dstr& text, int count)
		{
			size_t i = 0;
			for (int seen = 0; i < text.size(); ++i)
			{
				// Stops at the first byte of the code point after the last wanted one, so no
				// character is split. A text with fewer code points yields its full size.
				if (!isContinuationByte(text[i]) && seen++ == count)
				{
					break;
				}
			}
			return i;
		}

		// A word longer than a line, cut into pieces of at most columns code points, after the last "/" of
		// a piece when there is one.
		darray<dstr> cutWord(const dstr& word, int columns)
		{
			darray<dstr> pieces;
			dstr rest = word;
			// columns must be at least 1, so that each pass shortens rest. With 6 columns
			// "usr/share" becomes "usr/" and "share"; a slash at the very start is no cutting
			// point, as it would leave a piece of just "/".
			while (codePointCount(rest) > columns)
			{
				size_t limit = bytesOfCodePoints(rest, columns);
				size_t slash = rest.find_last_of('/', limit - 1);
				size_t cut = (slash != std::string::npos && slash > 0 ? slash + 1 : limit);
				pieces.add(rest.subString(0, (int)cut));
				rest = rest.subString((int)cut, -1);
			}
			pieces.add(rest);
			return pieces;
		}

		void wrapLine(const dstr& line, int columns, darray<dstr>& lines)
		{
			dstr current;
			for (const dstr& word : line.split(' ', -1, true))
			{
				for (const dstr& piece : cutWord(word, columns))
				{
					if (current.empty())
					{
						// Pieces of one word are never joined again with a space: each cut takes
						// the last slash that fits or a full line, so a piece and its successor
						// together exceed columns.
						current = piece;
					}
					else if (codePointCount(current) + 1 + codePointCount(piece) <= columns)
					{
						current += " " + piece;
					}
					else
					{
						lines.add(current);
						current = piece;
					}
				}
			}
			lines.add(current);
		}
	} // namespace

	dstr detail::wrapMessageText(const dstr& text, int columns)
	{
		darray<dstr> lines;
		for (const dstr& line : text.split('\n', -1, false))
		{
			// A line that fits is kept unchanged, including its spacing; only longer ones are
			// split into words.
			if (codePointCount(line) <= columns)
			{
				lines.add(line);
			}
			else
			{
				wrapLine(line, columns, lines);
			}
		}
		return dorvik::joined(lines, "\n");
	}

	void showMessageBox(const dstr& title, const dstr& text, const MessageBoxButton& buttons, const MessageBoxStyle& style,
	                    const dmap<MessageBoxButton, dstr>& customButtonTitles, MessageBoxCallback callback, bool modal,
	                    bool terminateAppOnDisplay)
	{
		(void)customButtonTitles;
		// The loop and the window end before the box appears, while the exit waits until the
		// callback has returned.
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
		if (!detail::showSdlMessageBox(title, detail::wrapMessageText(text), buttons, style, owner, answer))
		{
			// No display: the player may still be looking at a terminal, which wraps lines itself.
			std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
			std::fflush(stderr);
		}
		else if (currentCallback != nullptr)
		{
			// Only the four single buttons can be an answer; values such as OkCancel describe a
			// set of buttons to show.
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
