#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace driver
{
	// A fault a check has found and that is not mended yet. The check skips exactly this case (and
	// says so in its output); every other case of it still fails. The list only shrinks: a mend removes
	// its entry in the same commit.
	//   check: the check's name ("log", "crawl", "textFit", "names", "gallery", "restaurant",
	//          "restaurant-competent", "restaurant-task")
	//   item:  the case as the check names it (a log line as a rule of AllowedLogLine, "<screen>/<button>",
	//          "<dataset>/<object>/<lang>/<text key>", an asset name)
	//   fault: what is wrong, and the issue that mends it ("#60")
	struct KnownFault
	{
		const char* check;
		const char* item;
		const char* fault;
	};

	const std::vector<KnownFault>& knownFaults();
	// The entry for that case of that check, or null. For "log" the item is the line, matched as a rule.
	const KnownFault* findKnownFault(std::string_view check, std::string_view item);

	// A WARNING or ERROR line a driven run may show on purpose, e.g. a damaged-file test that expects
	// its own warning. Not a place for faults: those go on the known-faults list.
	//   text: the whole line ("[trofel] WARNING: Achievements could not be saved!"), or a pattern anchored at
	//         both ends in which '*' stands for any run of characters ("^[ludra] WARNING: Game could not be
	//         saved: *$") where the line holds a path or a reason of the system's. Never a part of a line:
	//         "could not be read" would hide every other such warning of the run.
	struct AllowedLogLine
	{
		std::string text;
		std::string reason;
	};

	// The line is the rule's whole line, or the rule is an anchored pattern that matches all of it.
	bool logLineMatches(const std::string& rule, const std::string& line);
	// What is wrong with a rule ("" when nothing): neither a whole WARNING or ERROR line nor an anchored
	// pattern of one.
	std::string logRuleProblem(const std::string& rule);
} // namespace driver
