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
		    {"textFit", "menu/game/gui/bottom_label_score/de/#bertin_restaurant_1.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score/de/#bertin_restaurant_2.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score/de/#bertin_restaurant_x1.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score/en/#bertin_restaurant_1.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score/en/#bertin_restaurant_2.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score/en/#bertin_restaurant_x1.bestScore",
		     "score: 44.7 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/de/#bertin_restaurant_1.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/de/#bertin_restaurant_2.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/de/#bertin_restaurant_x1.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/en/#bertin_restaurant_1.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/en/#bertin_restaurant_2.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_0/en/#bertin_restaurant_x1.scores[0]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_1/de/#bertin_restaurant_1.scores[1]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_1/de/#bertin_restaurant_2.scores[1]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_1/en/#bertin_restaurant_1.scores[1]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_1/en/#bertin_restaurant_2.scores[1]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_2/de/#bertin_restaurant_1.scores[2]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_2/de/#bertin_restaurant_2.scores[2]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_2/en/#bertin_restaurant_1.scores[2]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/gui/bottom_label_score_star_2/en/#bertin_restaurant_2.scores[2]",
		     "default: 33.3 px high, box 32.0 px high (#60)"},
		    {"textFit", "menu/game/shop/label_menu_hint/de/texts.ShopHintItems", "big: 854.0 px wide, box 700.0 px wide (#60)"},
		    {"textFit", "menu/game/shop/label_shop_hint/de/texts.ShopHintUpgrades", "big: 804.7 px wide, box 700.0 px wide (#60)"},
		    {"textFit", "menu/more_games/button_play/de/texts.PlayGame", "buttons: 84.0 px high, box 76.0 px high (#60)"},
		    {"textFit", "menu/overlay/achievement_unlocked/label_title/de/texts.AchievementTitle",
		     "big: 46.0 px high, box 44.0 px high (#60)"},
		    {"textFit", "menu/overlay/achievement_unlocked/label_title/en/texts.AchievementTitle",
		     "big: 46.0 px high, box 44.0 px high (#60)"},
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
		    {"textFit", "menu/recipes/label_title_dynamic/de/texts.Recipe_barbecue_10_0", "script: 623.3 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/de/texts.Recipe_dunrow_restaurant_10_0",
		     "script: 774.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/de/texts.Recipe_farmer_market_10_0",
		     "script: 500.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/de/texts.Recipe_tomaso_restaurant_10_0",
		     "script: 546.0 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/en/texts.Recipe_barbecue_10_0", "script: 552.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/en/texts.Recipe_dunrow_restaurant_10_0",
		     "script: 572.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_dynamic/en/texts.Recipe_tomaso_restaurant_10_0",
		     "script: 554.0 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/de/texts.Recipe_barbecue_10_0", "script: 623.3 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/de/texts.Recipe_dunrow_restaurant_10_0",
		     "script: 774.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/de/texts.Recipe_farmer_market_10_0",
		     "script: 500.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/de/texts.Recipe_tomaso_restaurant_10_0",
		     "script: 546.0 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/en/texts.Recipe_barbecue_10_0", "script: 552.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/en/texts.Recipe_dunrow_restaurant_10_0",
		     "script: 572.7 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/recipes/label_title_static/en/texts.Recipe_tomaso_restaurant_10_0",
		     "script: 554.0 px wide, box 480.0 px wide (#60)"},
		    {"textFit", "menu/settings/Difficulty_value/de/texts.SettingsEasy", "default: 120.7 px wide, box 112.0 px wide (#60)"},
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
