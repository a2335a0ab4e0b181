#include "support/KnownFaults.h"

#include <string>

#include "support/GameDriver.h"

namespace driver
{
	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = {
		    // Texts that do not fit their boxes (ContentTextFit): "<dataset>/<object>/<language>/<text key>", a
		    // number the code shows named "#<what it is>".
		    // Names the pack is asked for and lacks (ContentNames): the asset name.
		    // log: WARNING and ERROR lines of driven runs (the item is the whole line or an anchored pattern).
		    // crawl: clicks that fail (the item is "<screen>/<button>", "<screen>/map:<id>" for a map object); gallery:
		    // screens that do not settle (the item is the screen's name).
		    // restaurant: a level the slow model player (half the clicks) ends without a star (the item is the level);
		    // restaurant-competent: a level the competent model player ends below its last mark on the first try.
		    // restaurant-task: the level of a task kind whose task the competent model player leaves undone.
		    {"restaurant", "farmer_market_x5",
		     "the slow model cook holds a dish longer than the day straight from the field allows (35 s) in every seed; "
		     "its play or the day's guests are to be tuned (#89)"},
		};
		return faults;
	}

	const KnownFault* findKnownFault(std::string_view check, std::string_view item)
	{
		for (const KnownFault& fault : knownFaults())
		{
			if (check != fault.check)
			{
				continue;
			}
			if (check == "log" ? logLineMatches(fault.item, std::string(item)) : item == fault.item)
			{
				return &fault;
			}
		}
		return nullptr;
	}

	namespace
	{
		bool isAnchoredPattern(const std::string& rule)
		{
			return (rule.size() >= 2 && rule.front() == '^' && rule.back() == '$');
		}

		// '*' stands for any run of characters (none too); everything else for itself.
		bool globMatches(std::string_view pattern, std::string_view text)
		{
			size_t p = 0;
			size_t t = 0;
			size_t star = std::string_view::npos;
			size_t resume = 0;
			while (t < text.size())
			{
				if (p < pattern.size() && pattern[p] == '*')
				{
					star = p++;
					resume = t;
				}
				else if (p < pattern.size() && pattern[p] == text[t])
				{
					++p;
					++t;
				}
				else if (star != std::string_view::npos)
				{
					p = star + 1;
					t = ++resume;
				}
				else
				{
					return false;
				}
			}
			while (p < pattern.size() && pattern[p] == '*')
			{
				++p;
			}
			return (p == pattern.size());
		}
	} // namespace

	bool logLineMatches(const std::string& rule, const std::string& line)
	{
		if (!isAnchoredPattern(rule))
		{
			return (line == rule);
		}
		return globMatches(std::string_view(rule).substr(1, rule.size() - 2), line);
	}

	std::string logRuleProblem(const std::string& rule)
	{
		if (isAnchoredPattern(rule))
		{
			return (GameDriver::isWarningOrError(rule.substr(1, rule.size() - 2)) ? "" : "the pattern \"" + rule + "\" is not of a WARNING or ERROR line");
		}
		if (!rule.empty() && rule.front() == '^')
		{
			return "the pattern \"" + rule + "\" is not anchored at its end";
		}
		return (GameDriver::isWarningOrError(rule) ? "" : "\"" + rule + "\" is neither a whole WARNING or ERROR line nor an anchored pattern");
	}
} // namespace driver
