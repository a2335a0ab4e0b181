#include <algorithm>
#include <string>
#include <string_view>

#include "dorvik/Log.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

// The syntax of texts files and formatted keys is ASCII ("{", "}", "%", "#", spaces, "."), and an
// ASCII byte never occurs inside a multi-byte UTF-8 sequence, so byte positions find the same places
// as code-point positions would.
namespace vessaui
{
	namespace
	{
		dstr missingEntry(const dstr& key)
		{
			return "ERROR: Text '" + key + "' not found!";
		}

		// The character after a "%" for the error line: the whole code point, not just its lead byte.
		dstr characterAt(const dstr& text, int position)
		{
			int length = 1;
			text.decodeCodePoint(position, &length);
			return text.subString(position, std::max(length, 1));
		}

		bool failUnsupported(const dstr& text, int position)
		{
			dlog::error(logTag, "Unsupported formatting '%" + characterAt(text, position) + "'!");
			return false;
		}

		// Counts the "%s" of a text; "%%" is a literal percent.
		bool countPlaceholders(const dstr& text, int& count)
		{
			count = 0;
			for (int i = 0; i < (int)text.size(); ++i)
			{
				if (text[i] != '%')
				{
					continue;
				}
				if (i == (int)text.size() - 1)
				{
					dlog::error(logTag, "Last character is '%'!");
					return false;
				}
				if (text[i + 1] == 's')
				{
					++count;
				}
				else if (text[i + 1] != '%')
				{
					return failUnsupported(text, i + 1);
				}
				++i;
			}
			return true;
		}

		// Inlines every "%f" argument as a piece of the format and orders the arguments to match.
		bool preprocess(const dstr& format, darray<dstr> args, dstr& newFormat, darray<dstr>& newArgs)
		{
			dstr rest = format;
			while (rest.size() > 0)
			{
				int percent = rest.indexOf('%');
				if (percent < 0)
				{
					newFormat += rest;
					break;
				}
				if (percent == (int)rest.size() - 1)
				{
					dlog::error(logTag, "Last character is '%'!");
					return false;
				}
				char next = rest[percent + 1];
				if (next == '%')
				{
					newFormat += rest.subString(0, percent + 2);
				}
				else if (next == 's' || next == 'f')
				{
					if (args.size() == 0)
					{
						dlog::error(logTag, "Not enough args!");
						return false;
					}
					dstr arg = args.removeFirst();
					if (next == 's')
					{
						newFormat += rest.subString(0, percent + 2);
						newArgs.add(arg);
					}
					else
					{
						newFormat += rest.subString(0, percent) + arg;
						int count = 0;
						if (!countPlaceholders(arg, count))
						{
							return false;
						}
						if (args.size() < count)
						{
							dlog::error(logTag, "Not enough args!");
							return false;
						}
						for (int i = 0; i < count; ++i)
						{
							newArgs.add(args.removeFirst());
						}
					}
				}
				else
				{
					return failUnsupported(rest, percent + 1);
				}
				rest = rest.subString(percent + 2, -1);
			}
			newArgs.add(args);
			return true;
		}

		bool process(const dstr& format, const darray<dstr>& args, dstr& result)
		{
			int count = 0;
			if (!countPlaceholders(format, count))
			{
				return false;
			}
			if (args.size() < count)
			{
				dlog::error(logTag, "Not enough args!");
				return false;
			}
			dstr text;
			int next = 0;
			for (int i = 0; i < (int)format.size(); ++i)
			{
				if (format[i] == '%' && format[i + 1] == 's')
				{
					text += args[next++];
					++i;
				}
				else if (format[i] == '%')
				{
					text += "%%";
					++i;
				}
				else
				{
					text += format[i];
				}
			}
			// Inserted texts collapse too: "5%%" as an argument shows as "5%".
			result.clear();
			for (int i = 0; i < (int)text.size(); ++i)
			{
				result += text[i];
				if (text[i] == '%' && i + 1 < (int)text.size() && text[i + 1] == '%')
				{
					++i;
				}
			}
			return true;
		}
	} // namespace

	void Dataset::_parseTexts(const dstr& data, dmap<dstr, dstr>& texts)
	{
		// The text ends at a zero byte and carriage returns are dropped anywhere; the lines are found in
		// place, and a text is the one piece between its braces, so nothing is allocated per line.
		std::string_view text(data.c_str());
		std::string withoutReturns;
		if (text.find('\r') != std::string_view::npos)
		{
			withoutReturns.reserve(text.size());
			for (char c : text)
			{
				if (c != '\r')
				{
					withoutReturns.push_back(c);
				}
			}
			text = withoutReturns;
		}
		// A byte-order mark, or whatever else of it sits before the first ASCII byte.
		size_t position = 0;
		while (position < text.size() && (unsigned char)text[position] >= 0x80)
		{
			++position;
		}
		dstr key;
		bool open = false;
		size_t valueStart = 0;
		while (true)
		{
			size_t lineEnd = text.find('\n', position);
			const bool last = (lineEnd == std::string_view::npos);
			if (last)
			{
				lineEnd = text.size();
			}
			const std::string_view line = text.substr(position, lineEnd - position);
			if (open)
			{
				if (line == "}")
				{
					open = false;
					if (!key.empty())
					{
						// The lines between the braces with their line ends but the last.
						texts[key] = (position > valueStart ? dstr(text.substr(valueStart, position - 1 - valueStart)) : dstr());
					}
				}
			}
			else if (line == "{")
			{
				open = true;
				valueStart = lineEnd + 1;
			}
			else
			{
				std::string_view entry = line.substr(0, line.find('#'));
				const size_t first = entry.find_first_not_of(' ');
				entry = (first == std::string_view::npos ? std::string_view() : entry.substr(first, entry.find_last_not_of(' ') + 1 - first));
				key.assign(entry);
			}
			if (last)
			{
				break;
			}
			position = lineEnd + 1;
		}
	}

	bool Dataset::_findTextEntry(const dstr& key, dstr* text)
	{
		// The dot is looked for up to the key's first zero byte, as String's indexOf does; the parts are cut
		// from the whole key in place.
		const size_t dot = std::string_view(key.c_str()).find('.');
		if (dot != std::string_view::npos)
		{
			const std::string_view whole(key);
			dstr rest(whole.substr(dot + 1));
			Dataset* other = _getDatasetByName(whole.substr(0, dot));
			if (other != nullptr)
			{
				return other->_findTextEntry(rest, text);
			}
			// Only with the name-existence switch off: answered like a missing key of no dataset.
			if (text != nullptr)
			{
				*text = missingEntry(rest);
			}
			return false;
		}
		auto it = this->texts.find(key);
		if (it != this->texts.end())
		{
			if (text != nullptr)
			{
				*text = it->second;
			}
			return true;
		}
		if (text != nullptr)
		{
			*text = missingEntry(key);
		}
		return false;
	}

	dstr Dataset::getTextEntry(const dstr& key)
	{
		dstr text;
		this->_findTextEntry(key, &text);
		return text;
	}

	bool Dataset::hasTextEntry(const dstr& key)
	{
		return this->_findTextEntry(key, nullptr);
	}

	darray<dstr> Dataset::getTexts(const darray<dstr>& keys)
	{
		darray<dstr> result;
		for (const dstr& key : keys)
		{
			result.add(this->getTextEntry(key));
		}
		return result;
	}

	dstr Dataset::getText(const dstr& key)
	{
		// The key up to its first zero byte, as String's startsWith and contains read it, without their copies.
		const std::string_view keyText(key.c_str());
		if (keyText.starts_with('{'))
		{
			return this->_getFormattedText(key);
		}
		if (keyText.find('{') != std::string_view::npos || keyText.find('}') != std::string_view::npos)
		{
			dstr text = dorvik::format("Malformed formatted text key '%s'!", key.c_str());
			dlog::error(logTag, text);
			return text;
		}
		// One look-up gives both the text and whether it was there.
		dstr text;
		if (!this->_findTextEntry(key, &text))
		{
			dlog::warnf(logTag, "Text key '%s' does not exist!", key.c_str());
		}
		return text;
	}

	dstr Dataset::_getFormattedText(const dstr& key)
	{
		int close = key.indexOf('}');
		if (close < 0)
		{
			dlog::errorf(logTag, "Could not parse formatted key '%s'.", key.c_str());
			return key;
		}
		dstr format = key.subString(1, close - 1);
		dstr argText = key.subString(close + 1, -1).trim(' ');
		darray<dstr> args;
		auto addWords = [&](const dstr& text)
		{
			for (const dstr& word : text.split(' ', -1, true))
			{
				args.add(this->getTextEntry(word));
			}
		};
		dstr rest = argText;
		while (rest.size() > 0)
		{
			int open = rest.indexOf('{');
			int closing = rest.indexOf('}');
			if (open < 0 && closing < 0)
			{
				addWords(rest);
				break;
			}
			if (open < 0 || closing < 0)
			{
				dlog::error(logTag, "'{' without '}' or '}' without '{'.");
				dlog::writef(logTag, "- while processing args: '%s' with args '%s'.", format.c_str(), argText.c_str());
				return key;
			}
			if (closing < open)
			{
				dlog::error(logTag, "'}' before '{'.");
				dlog::writef(logTag, "- while processing args: '%s' with args '%s'.", format.c_str(), argText.c_str());
				return key;
			}
			addWords(rest.subString(0, open));
			args.add(rest.subString(open + 1, closing - open - 1));
			rest = rest.subString(closing + 1, -1);
		}
		dstr newFormat;
		darray<dstr> newArgs;
		if (!preprocess(format, args, newFormat, newArgs))
		{
			dlog::writef(logTag, "- while preprocessing format: '%s' with args '%s'.", format.c_str(), argText.c_str());
			return key;
		}
		dstr result;
		if (!process(newFormat, newArgs, result))
		{
			dlog::writef(logTag, "- while processing format: '%s' with args '%s'.", format.c_str(), argText.c_str());
			return key;
		}
		return result;
	}
} // namespace vessaui
