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
	//          "restaurant-competent")
	//   item:  the case as the check names it (a log line's text, "<screen>/<button>",
	//          "<dataset>/<object>/<lang>/<text key>", an asset name)
	//   fault: what is wrong, and the issue that mends it ("#60")
	struct KnownFault
	{
		const char* check;
		const char* item;
		const char* fault;
	};

	const std::vector<KnownFault>& knownFaults();
	// The entry for that case of that check, or null. For "log" the item is a substring of the line.
	const KnownFault* findKnownFault(std::string_view check, std::string_view item);

	// A WARNING or ERROR line a driven run may show on purpose, e.g. a damaged-file test that expects
	// its own warning. Not a place for faults: those go on the known-faults list.
	struct AllowedLogLine
	{
		std::string text; // substring of the line
		std::string reason;
	};
} // namespace driver
