#include "support/KnownFaults.h"

namespace driver
{
	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = {
		    // log: WARNING and ERROR lines of driven runs (the item is a part of the line).
		    {"log", "Image doesn't exist: items/soup_tarvos_border_image in bertin_restaurant",
		     "a guest's soup asks for a border image the pack does not have (#60)"},
		    {"log", "Image doesn't exist: gui/money_",
		     "a paying guest's money asks for a border image (gui/money_N_tarvos_border_image) the pack does not have (#60)"},
		    {"log", "Localization '' not supported, defaulting back to 'en'.",
		     "every start asks for the profile's empty language instead of the default one (#60)"},
		    {"log", "Profiles not possible to load (CRC32 and backup failed)",
		     "a first start without a profile file is reported as a damaged file instead of as information (#60)"},
		    {"log", "GameState not cleared before deleting!", "quitting from a level deletes the game state uncleared (#60)"},
		    {"log", "Cannot get achievements, no profiles exist!",
		     "quitting before the first profile exists asks for a profile's achievements (#60)"},
		    {"log", "Text key '' does not exist!", "the recipe book asks for empty text keys when it opens (#60)"},
		    {"log", "Achievements could not be saved!",
		     "quitting before the first profile exists tries to save the achievements and fails (#60)"},
		    // crawl: clicks that fail (the item is "<screen>/<button>", "<screen>/map:<id>" for a map object).
		    {"crawl", "levels-after-first/button_bertin_restaurant_1",
		     "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
		     "gui/button_level_finished_selected (#60)"},
		    {"crawl", "levels-every-level-finished/button_bertin_restaurant_1",
		     "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
		     "gui/button_level_finished_selected (#60)"},
		    {"crawl", "levels-every-level-finished/button_bertin_restaurant_2",
		     "a finished level's button on the level map ends the game with an error box: Image doesn't exist: "
		     "gui/button_level_finished_selected (#60)"},
		    // gallery: screens that do not settle (the item is the screen's name).
		    {"gallery", "results-one-star-task-failed",
		     "the results panel's score particles stay frozen on it once the count-up ends: a disabled emitter still draws them (#60)"},
		    {"gallery", "results-two-stars",
		     "the results panel's score particles stay frozen on it once the count-up ends: a disabled emitter still draws them (#60)"},
		    {"gallery", "results-three-stars-task-done",
		     "the results panel's score particles stay frozen on it once the count-up ends: a disabled emitter still draws them (#60)"},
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
			if (check == "log" ? item.find(fault.item) != std::string_view::npos : item == fault.item)
			{
				return &fault;
			}
		}
		return nullptr;
	}
} // namespace driver
