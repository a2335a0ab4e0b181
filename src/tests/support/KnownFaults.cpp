#include "support/KnownFaults.h"

namespace driver
{
	const std::vector<KnownFault>& knownFaults()
	{
		static const std::vector<KnownFault> faults = {
		    // Texts that do not fit their boxes (ContentTextFit): "<dataset>/<object>/<language>/<text key>", a
		    // number the code shows named "#<what it is>".
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/de/bertin_restaurant.UpgradableDescription_stove_level_1",
		     "big: 46.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/de/bertin_restaurant.UpgradableDescription_stove_level_2",
		     "big: 122.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/de/texts.DialogPrice", "big: 46.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/en/bertin_restaurant.UpgradableDescription_stove_level_1",
		     "big: 46.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/en/bertin_restaurant.UpgradableDescription_stove_level_2",
		     "big: 84.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/dialog/buy_upgradable/text_dialog_1/en/texts.DialogPrice", "big: 46.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/de/#bertin_restaurant_1.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/de/#bertin_restaurant_2.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/de/#bertin_restaurant_x1.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/en/#bertin_restaurant_1.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/en/#bertin_restaurant_2.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_0/en/#bertin_restaurant_x1.scores[0]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_1/de/#bertin_restaurant_1.scores[1]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_1/de/#bertin_restaurant_2.scores[1]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_1/en/#bertin_restaurant_1.scores[1]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_1/en/#bertin_restaurant_2.scores[1]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_2/de/#bertin_restaurant_1.scores[2]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_2/de/#bertin_restaurant_2.scores[2]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_2/en/#bertin_restaurant_1.scores[2]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/label_score_star_2/en/#bertin_restaurant_2.scores[2]",
		     "default: 33.3 px high, box 30.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/de/#bertin_restaurant_1.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/de/#bertin_restaurant_2.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/de/#bertin_restaurant_x1.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/en/#bertin_restaurant_1.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/en/#bertin_restaurant_2.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    {"textFit", "menu/play_level/value_score/en/#bertin_restaurant_x1.bestScore", "score: 44.7 px high, box 38.0 px high (#60)"},
		    // Names the pack is asked for and lacks (ContentNames): the asset name.
		    {"names", "gui/button_level_finished_selected",
		     "missing: choosing a finished level on the level map ends the game with an error box (#60)"},
		    // log: WARNING and ERROR lines of driven runs (the item is a part of the line).
		    {"log", "GameState not cleared before deleting!", "quitting from a level deletes the game state uncleared (#60)"},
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
