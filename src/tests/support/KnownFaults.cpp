#include "support/KnownFaults.h"

#include <string>

namespace driver
{
	namespace
	{
		// The level map with every level finished: each regular level's button has the fault of the first's.
		std::vector<KnownFault> withFinishedLevelButtons(std::vector<KnownFault> faults)
		{
			static const std::vector<std::string> items = []()
			{
				std::vector<std::string> result;
				for (int level = 2; level <= 10; ++level)
				{
					result.push_back("levels-every-level-finished/button_bertin_restaurant_" + std::to_string(level));
				}
				return result;
			}();
			for (const std::string& item : items)
			{
				faults.push_back({"crawl", item.c_str(),
				                  "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
				                  "gui/button_level_finished_selected (#60)"});
			}
			return faults;
		}
	} // namespace

	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = withFinishedLevelButtons({
		    // Texts that do not fit their boxes (ContentTextFit): "<dataset>/<object>/<language>/<text key>", a
		    // number the code shows named "#<what it is>".
		    // Names the pack is asked for and lacks (ContentNames): the asset name.
		    {"names", "gui/button_level_finished_selected",
		     "missing: choosing a finished level on the level map ends the game with an error box (#60)"},
		    // log: WARNING and ERROR lines of driven runs (the item is a part of the line).
		    {"log", "GameState not cleared before deleting!", "quitting from a level deletes the game state uncleared (#60)"},
		    {"log", "Text key '' does not exist!", "the recipe book asks for empty text keys when it opens (#60)"},
		    // crawl: clicks that fail (the item is "<screen>/<button>", "<screen>/map:<id>" for a map object); gallery:
		    // screens that do not settle (the item is the screen's name).
		    {"crawl", "levels-after-first/button_bertin_restaurant_1",
		     "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
		     "gui/button_level_finished_selected (#60)"},
		    {"crawl", "levels-every-level-finished/button_bertin_restaurant_1",
		     "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
		     "gui/button_level_finished_selected (#60)"},
		});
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
			if (check == "log" ? item.find(fault.item) != std::string_view::npos : item == fault.item)
			{
				return &fault;
			}
		}
		return nullptr;
	}
} // namespace driver
