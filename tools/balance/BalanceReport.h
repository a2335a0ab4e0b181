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

	// What the flags look at of one level.
	struct Marks
	{
		std::string level;
		int number = 0;
		bool bonus = false;
		std::vector<int> thresholds;
		int parties = 0;
		// The level has a task; whether the competent player did it, one first try a run.
		bool task = false;
		std::vector<bool> competentDone;
	};

	// Share by which a level's top mark per paying party may fall below the median of the earlier
	// levels of its restaurant and kind (regular or bonus), and the least gap between two marks.
	constexpr double markFall = 1.0 / 3.0;
	constexpr double leastGap = 0.15;

	// The flags of levels[index], "" when none: a top mark per paying party more than markFall below
	// the median of the same restaurant's lower-numbered levels of its kind, two marks less than
	// leastGap apart (of the lower), a task a competent run missed.
	std::vector<std::string> flags(const std::vector<Marks>& levels, size_t index);
	// The top mark per paying party (0 without parties) and the gaps between marks, percent of the lower.
	double topPerParty(const Marks& marks);
	std::vector<double> gaps(const std::vector<int>& thresholds);

	// The markdown report: a table of the levels in the order the runs played them, then what the
	// targets ask (three stars for the competent player, one for the slow one, the upgrades within
	// reach), the purchases, and the runs that did not finish.
	std::string report(const std::vector<Run>& runs);
} // namespace balance
