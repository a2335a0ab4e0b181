#pragma once

#include <string>
#include <vector>

#include "support/PlayRecord.h"

// The balance report: runs of the whole restaurant by the model's competent and slow players, each
// written by its own process as text lines, read back and summed up in a markdown table per level.
namespace balance
{
	struct Run
	{
		driver::Pace pace = driver::Pace::Competent;
		unsigned int seed = 1;
		// The run reached the end of the restaurant; else why not.
		bool completed = false;
		std::string failure;
		std::vector<std::string> order;
		std::vector<std::string> unreachable;
		// Every level of the data, and each level played.
		std::vector<driver::LevelFacts> facts;
		std::vector<driver::LevelPlay> plays;
	};

	// One record a line, fields separated by tabs, lists by "|".
	std::string encode(const Run& run);
	// Lines it does not know are skipped; false when the text holds no run at all.
	bool decode(const std::string& text, Run& run);

	const char* paceName(driver::Pace pace);

	// The markdown report: a table of the levels in the order the runs played them, then what the
	// targets ask (three stars for the competent player, one for the slow one, the upgrades within
	// reach), the purchases, and the runs that did not finish.
	std::string report(const std::vector<Run>& runs);
} // namespace balance
