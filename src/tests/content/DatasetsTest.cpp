/*
 * Checks the GUI data in the run folder against what the game's code asks of it. A table maps each
 * screen definition to the objects looked up in it and their classes; small builders assemble its
 * repetitive parts. The tests load the shared datasets through the fixture, then walk the table or
 * a list of image names and compare objects, text keys, image rectangles, nine-patch borders and
 * localized pictures with the files. One test compares the table with the folder itself, so a new
 * definition file needs an entry here or among the between-level screens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Shell/Startup.h"
#include "support/ContentFixture.h"
#include "support/ScreenTable.h"
#include "vessaui/BaseImage.h"
#include "vessaui/EditBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/TextImageButton.h"
#include "vessaui/Texture.h"
#include "vessaui/ToggleButton.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Particle.h"

namespace
{
	// One object a screen must hold. className is a key of typedLookups, not necessarily the
	// object's exact class, since the lookups accept derived classes too.
	struct Expected
	{
		std::string name;
		std::string className;
	};

	// The class the game's code asks for by a typed lookup; "Object" where any object will do.
	const std::map<std::string, std::function<bool(vessaui::Object*)>> typedLookups = {
	    {"Object", [](vessaui::Object* o) { return o != nullptr; }},
	    {"Label", [](vessaui::Object* o) { return dynamic_cast<vessaui::Label*>(o) != nullptr; }},
	    {"EditBox", [](vessaui::Object* o) { return dynamic_cast<vessaui::EditBox*>(o) != nullptr; }},
	    {"OptionButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::OptionButton*>(o) != nullptr; }},
	    {"ToggleButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::ToggleButton*>(o) != nullptr; }},
	    {"TextImageButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::TextImageButton*>(o) != nullptr; }},
	    {"ImageButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::ImageButton*>(o) != nullptr; }},
	    {"ProgressBar", [](vessaui::Object* o) { return dynamic_cast<vessaui::ProgressBar*>(o) != nullptr; }},
	    {"ScrollArea", [](vessaui::Object* o) { return dynamic_cast<vessaui::ScrollArea*>(o) != nullptr; }},
	    {"Emitter", [](vessaui::Object* o) { return dynamic_cast<vessauiparticle::Emitter*>(o) != nullptr; }},
	    {"Particle", [](vessaui::Object* o) { return dynamic_cast<vessauiparticle::Particle*>(o) != nullptr; }},
	};

	// Counts from 0, so ("button_select_", 7) yields button_select_0 to button_select_6. A count
	// of 0 yields an empty list.
	std::vector<Expected> numbered(const std::string& prefix, int count, const std::string& className)
	{
		std::vector<Expected> result;
		for (int i = 0; i < count; ++i)
		{
			result.push_back({prefix + std::to_string(i), className});
		}
		return result;
	}

	// Appends each level name to each prefix, grouped by level. The profile menu's two prefixes
	// give six entries, starting with Difficulty_option_Easy, Difficulty_text_Easy and
	// Difficulty_option_Normal.
	std::vector<Expected> difficulties(const std::vector<std::pair<std::string, std::string>>& prefixes)
	{
		std::vector<Expected> result;
		for (const char* level : {"Easy", "Normal", "Hard"})
		{
			for (const auto& prefix : prefixes)
			{
				result.push_back({prefix.first + level, prefix.second});
			}
		}
		return result;
	}

	// Lets the table below be written as sums of lists. The left list is taken by value and
	// extended, so neither operand changes; order is kept and duplicates are not removed. An
	// operand that is a bare brace list must be spelled std::vector<Expected>{...}, because braces
	// alone cannot stand beside an operator.
	std::vector<Expected> operator+(std::vector<Expected> a, const std::vector<Expected>& b)
	{
		a.insert(a.end(), b.begin(), b.end());
		return a;
	}

	// The parts the dialog definitions share, plus their numbered buttons. dialog(2) gives five
	// entries: root, container, text_dialog_0, button_dialog_0 and button_dialog_1.
	std::vector<Expected> dialog(int buttons)
	{
		std::vector<Expected> result = {{"root", "Object"}, {"container", "Object"}, {"text_dialog_0", "Label"}};
		return result + numbered("button_dialog_", buttons, "ImageButton");
	}

	// Shared by the first-profile menu and the later new-profile menu, which add their own entries
	// to it. It holds 11 entries: five named here and six from the three difficulty levels.
	std::vector<Expected> profileMenu()
	{
		return std::vector<Expected>{{"root", "Object"},
		                             {"background", "Object"},
		                             {"editbox_entry", "EditBox"},
		                             {"Difficulty_description", "Label"},
		                             {"button_ok", "ImageButton"}} +
		       difficulties({{"Difficulty_option_", "OptionButton"}, {"Difficulty_text_", "Label"}});
	}

	// The seven objects of one volume row. The key is the setting's own name, so "MusicVolume"
	// leads to MusicVolume_slider, MusicVolume_value and so on; menu/settings needs one such row
	// for music and one for sound.
	std::vector<Expected> settingsRow(const std::string& key)
	{
		return {{key + "_progress_setter", "ProgressBar"},
		        {key + "_progress_bar", "ProgressBar"},
		        {key + "_slider", "Object"},
		        {key + "_container", "Object"},
		        {key + "_increase", "ImageButton"},
		        {key + "_decrease", "ImageButton"},
		        {key + "_value", "Label"}};
	}

	// Repeats numbered() for several prefixes that share one count. With a count of 6 and the four
	// item prefixes of the in-level GUI it gives 24 entries, one complete family after the other.
	// Families of different lengths need separate calls.
	std::vector<Expected> numberedFamilies(int count, const std::vector<std::pair<std::string, std::string>>& prefixes)
	{
		std::vector<Expected> result;
		for (const auto& prefix : prefixes)
		{
			result = result + numbered(prefix.first, count, prefix.second);
		}
		return result;
	}

	// Every object the shell, the overlays, the dialogs, the front end and the level look up, with the class they ask for.
	const std::map<std::string, std::vector<Expected>>& definitions()
	{
		// Built on the first call and shared by the tests through the returned reference. A key is
		// the path below the definitions folder without ".gui"; it serves both as the name to load
		// and as part of the file name, so it must match the file exactly. A key written twice
		// would keep just one of its two lists without any message, so additions to a screen
		// belong in its existing entry.
		static const std::map<std::string, std::vector<Expected>> table = {
		    {"preloading", {{"root", "Object"}}},
		    {"menu/overlay/loading", {{"transition_image", "Object"}, {"transition_color", "Object"}, {"loading_text", "Label"}}},
		    {"menu/overlay/achievement_unlocked", {{"image", "Object"}, {"label_description", "Label"}}},
		    {"menu/overlay/quit",
		     {{"root", "Object"}, {"container", "Object"}, {"button_yes", "ImageButton"}, {"button_no", "ImageButton"}}},
		    {"menu/overlay/network", {{"button_cancel", "ImageButton"}}},
		    {"menu/overlay/lua_console",
		     {{"root", "Object"},
		      {"animation_container", "Object"},
		      {"label_log_template", "Label"},
		      {"editbox_code", "EditBox"},
		      {"button_run", "ImageButton"}}},
		    {"menu/overlay/lua_error", {{"label_text", "Label"}, {"scroll_area", "ScrollArea"}}},
		    {"menu/dialog/ok", dialog(1)},
		    {"menu/dialog/yes_no", dialog(2)},
		    {"menu/dialog/difficulty_hard_warning", dialog(2)},
		    {"menu/dialog/buy_upgradable",
		     dialog(2) + std::vector<Expected>{{"image_dialog_0", "Object"}, {"text_dialog_1", "Label"}, {"text_dialog_2", "Label"}}},
		    {"menu/dialog/use_new_product", dialog(2) + numbered("icon_booster_", 4, "Object") + numbered("text_booster_", 4, "Label") +
		                                        numbered("container_booster_", 4, "Object") +
		                                        std::vector<Expected>{{"image_item_set", "Object"}}},
		    {"scene/logos", {{"image_16_9", "Object"}, {"image_9_16", "Object"}, {"image_stretch", "Object"}, {"image_zoom", "Object"}}},
		    {"scene/profile_new_first", {{"root", "Object"}}},
		    {"menu/profile_new_first", profileMenu() + std::vector<Expected>{{"Audio_option_On", "OptionButton"},
		                                                                     {"Audio_option_Off", "OptionButton"},
		                                                                     {"button_localization", "ImageButton"}}},
		    {"menu/profile_new", profileMenu() + std::vector<Expected>{{"button_cancel", "ImageButton"}}},
		    {"menu/localization", {{"root", "Object"}, {"container", "Object"}, {"marker_current", "Object"}, {"button_cancel", "ImageButton"}}},
		    {"scene/title", {{"root", "Object"}}},
		    {"menu/title",
		     {{"root", "Object"},
		      {"button_play_now", "ImageButton"},
		      {"button_navigation", "ImageButton"},
		      {"button_change_player", "TextImageButton"},
		      {"button_social_like", "ImageButton"},
		      {"balloon_social", "Object"},
		      {"button_social_invite", "ImageButton"},
		      {"button_localization", "ImageButton"},
		      {"label_hello", "Label"},
		      {"image_collectors_edition", "Object"},
		      {"image_premium_edition", "Object"}}},
		    {"menu/navigation",
		     {{"root", "Object"},
		      {"button_ok", "ImageButton"},
		      {"button_back", "ImageButton"},
		      {"button_exit", "ImageButton"},
		      {"button_how_to_play", "ImageButton"},
		      {"button_more_games", "ImageButton"},
		      {"button_settings", "ImageButton"},
		      {"button_credits", "ImageButton"}}},
		    {"menu/profiles", std::vector<Expected>{{"background", "Object"},
		                                            {"button_add", "TextImageButton"},
		                                            {"button_delete", "ImageButton"},
		                                            {"button_ok", "ImageButton"}} +
		                          numbered("button_select_", 7, "TextImageButton") + numbered("checkmark_select_", 7, "Object")},
		    {"menu/settings", std::vector<Expected>{{"root", "Object"},
		                                            {"button_ok", "ImageButton"},
		                                            {"button_back", "ImageButton"},
		                                            {"label_version", "Label"},
		                                            {"container_screen_options", "Object"},
		                                            {"container_difficulty", "Object"},
		                                            {"Fullscreen_container", "Object"},
		                                            {"Fullscreen_value", "ToggleButton"},
		                                            {"Fullscreen_text", "Label"},
		                                            {"Difficulty_container", "Object"}} +
		                          settingsRow("MusicVolume") + settingsRow("SoundVolume") +
		                          difficulties({{"Difficulty_option_", "OptionButton"},
		                                        {"Difficulty_text_", "Label"},
		                                        {"Difficulty_tooltip_", "Object"},
		                                        {"Difficulty_button_dismiss_", "ImageButton"}})},
		    {"menu/how_to_play",
		     std::vector<Expected>{
		         {"root", "Object"}, {"scroll_area", "ScrollArea"}, {"button_ok", "ImageButton"}, {"button_back", "ImageButton"}} +
		         numbered("label_how_to_play_", 10, "Label") + numbered("container_how_to_play_", 10, "Object") +
		         numbered("divider_how_to_play_", 10, "Object")},
		    {"menu/more_games", std::vector<Expected>{{"root", "Object"},
		                                              {"button_play", "ImageButton"},
		                                              {"button_ok", "ImageButton"},
		                                              {"button_back", "ImageButton"},
		                                              {"container_games_top", "Object"},
		                                              {"container_games_bottom", "Object"},
		                                              {"container_description", "Object"},
		                                              {"label_game_title", "Label"},
		                                              {"label_game_description", "Label"}} +
		                            numbered("button_game_", 11, "ImageButton")},
		    {"scene/credits",
		     {{"container_scroll", "Object"}, {"scroll_area", "ScrollArea"}, {"credits_text", "Label"}, {"button_back", "ImageButton"}}},
		    {"scene/game",
		     {{"main", "Object"},
		      {"map_layers", "Object"},
		      {"overlays", "Object"},
		      {"label_restaurant_opened", "Label"},
		      {"image_restaurant_opened", "Object"},
		      {"image_restaurant_closed", "Object"}}},
		    {"menu/game/gui", std::vector<Expected>{{"root", "Object"},
		                                            {"dummy", "Object"},
		                                            {"bottom_button_pause", "ImageButton"},
		                                            {"bottom_label_score", "Label"},
		                                            {"bottom_progress_score", "ProgressBar"},
		                                            {"bottom_progress_circle_time", "ProgressBar"},
		                                            {"bottom_image_time_hand", "Object"},
		                                            {"bottom_tray_image", "Object"},
		                                            {"bottom_container_items", "Object"},
		                                            {"container_animations", "Object"},
		                                            {"container_particles", "Object"},
		                                            {"text_stars_reached", "Object"},
		                                            {"text_stars_reached_add", "Object"},
		                                            {"particle_stars_reached_emitter_0", "Emitter"},
		                                            {"particle_stars_reached_emitter_1", "Emitter"},
		                                            {"container_new_product", "Object"},
		                                            {"label_new_product_description", "Label"},
		                                            {"image_item", "Object"},
		                                            {"button_new_product_background", "ImageButton"}} +
		                          numberedFamilies(6, {{"bottom_button_item_", "ImageButton"},
		                                               {"bottom_border_image_item_", "Object"},
		                                               {"bottom_image_ingredient_", "Object"},
		                                               {"bottom_container_item_", "Object"}}) +
		                          numberedFamilies(4, {{"bottom_label_score_star_", "Label"},
		                                               {"bottom_image_score_dash_", "Object"},
		                                               {"bottom_image_score_star_", "Object"},
		                                               {"particle_star_", "Particle"},
		                                               {"particle_star_sparkle_", "Particle"}})},
		    {"menu/game/dynamic",
		     {{"button_skip_cutscene", "ImageButton"},
		      {"container_combo", "Object"},
		      {"image_combo_0", "Object"},
		      {"image_combo_1", "Object"},
		      {"label_combo_plus", "Label"},
		      {"container_animations", "Object"},
		      {"container_item_animations", "Object"},
		      {"container_animation", "Object"},
		      {"image_animation", "Object"}}},
		    {"menu/game/finish", std::vector<Expected>{{"root", "Object"},
		                                               {"progress_score", "ProgressBar"},
		                                               {"value_score", "Label"},
		                                               {"value_currency", "Label"},
		                                               {"value_currency_gained", "Label"},
		                                               {"label_completed", "Label"},
		                                               {"image_olvena_star", "Object"},
		                                               {"particle_score_emitter", "Particle"},
		                                               {"particle_score_moving", "Particle"},
		                                               {"container_tasks", "Object"},
		                                               {"container_task", "Object"},
		                                               {"container_mouse", "Object"},
		                                               {"icon_checkmark", "Object"},
		                                               {"icon_diamond", "Object"},
		                                               {"particle_diamond", "Particle"},
		                                               {"particle_diamond_sparkle", "Particle"},
		                                               {"icon_mouse", "Object"},
		                                               {"particle_mouse", "Particle"},
		                                               {"container", "Object"},
		                                               {"image_tasks", "Object"},
		                                               {"container_buttons", "Object"},
		                                               {"container_new_product_unlocked", "Object"},
		                                               {"image", "Object"},
		                                               {"reference_new_product_unlocked", "Object"},
		                                               {"button_ok", "ImageButton"},
		                                               {"button_replay", "ImageButton"}} +
		                             numberedFamilies(4, {{"label_score_star_", "Label"},
		                                                  {"image_score_dash_", "Object"},
		                                                  {"image_star_", "Object"},
		                                                  {"particle_star_", "Particle"},
		                                                  {"particle_star_sparkle_", "Particle"}})},
		    {"menu/game/pause",
		     {{"root", "Object"},
		      {"button_continue", "ImageButton"},
		      {"button_settings", "ImageButton"},
		      {"button_how_to_play", "ImageButton"},
		      {"button_more_games", "ImageButton"},
		      {"button_restart_level", "ImageButton"},
		      {"button_exit_level", "ImageButton"},
		      {"button_social_like", "ImageButton"},
		      {"label_level_number", "Label"},
		      {"cheats", "Object"},
		      {"button_cheat_score_plus", "ImageButton"},
		      {"button_cheat_score_minus", "ImageButton"},
		      {"button_cheat_find_mouse", "ImageButton"},
		      {"button_cheat_win", "ImageButton"},
		      {"button_cheat_lose", "ImageButton"},
		      {"button_cheat_complete_task", "ImageButton"},
		      {"button_cheat_fail_task", "ImageButton"}}},
		    // Five windows: the message base's fixed number.
		    {"menu/game/message",
		     std::vector<Expected>{{"button_message", "ImageButton"}} + numberedFamilies(5, {{"container_message_", "Object"},
		                                                                                     {"label_message_", "Label"},
		                                                                                     {"image_pointer_top_", "Object"},
		                                                                                     {"image_pointer_bottom_", "Object"}})},
		};
		return table;
	}

	// The images the shell and the screens name, without the dataset prefix.
	std::vector<std::string> guiImageNames()
	{
		// These names belong to the dataset "gui", under which the image test looks them up. The
		// part before the slash is part of the image name and not a dataset, so "gui/order_cloud"
		// is written in full here.
		std::vector<std::string> names = {"gui/background_achievement_unlocked",
		                                  "gui/background_bottom_diamonds",
		                                  "gui/background_item_choose_menu",
		                                  "gui/background_label",
		                                  "gui/background_settings",
		                                  "gui/background_shop_bottom",
		                                  "gui/bottom_back",
		                                  "gui/bottom_progress",
		                                  "gui/bottom_progress_back",
		                                  "gui/bottom_progress_front",
		                                  "gui/bottom_tray",
		                                  "gui/button_buy_gift",
		                                  "gui/button_change_player",
		                                  "gui/button_generic_disabled",
		                                  "gui/button_generic_social",
		                                  "gui/button_generic_yellow",
		                                  "gui/button_invite",
		                                  "gui/button_profile",
		                                  "gui/button_profile_selected",
		                                  "gui/dialog_buy",
		                                  "gui/dialog_buy_stroke",
		                                  "gui/dialog_choose_menu",
		                                  "gui/dialog_score",
		                                  "gui/dialog_score_tasks",
		                                  "gui/dialog_small",
		                                  "gui/divider_settings",
		                                  "gui/order_cloud",
		                                  "gui/progress_achievements_empty",
		                                  "gui/progress_achievements_full",
		                                  "gui/selection_item_choose_menu",
		                                  "gui/settings_tooltip_window",
		                                  "gui/speech_bubble_rect",
		                                  "gui/task_background_label",
		                                  "gui/button_generic",
		                                  "gui/button_recipes",
		                                  "gui/background_menu_main",
		                                  "gui/glow_new_product_rect",
		                                  "gui/glow_new_product_fan",
		                                  "gui/glow_new_product_rays",
		                                  "gui/progress_unlock",
		                                  "gui/progress_task_back_ci",
		                                  "gui/heart_mood",
		                                  "gui/heart_mood_empty",
		                                  "gui/icon_item_count",
		                                  "gui/processor_gauge",
		                                  "gui/processor_gauge_ideal",
		                                  "gui/processor_gauge_hand",
		                                  "gui/bottom_star_progress_on",
		                                  "gui/icon_item_delete",
		                                  "gui/speech_bubble_tooth",
		                                  "gui/speech_bubble_tooth_2x",
		                                  "gui/speech_bubble_tooth_4x",
		                                  "gui/speech_bubble_tooth_8x",
		                                  "gui/speech_bubble_tooth_16x",
		                                  "gui/star_score_on",
		                                  "gui/star_score_off",
		                                  "gui/olvena_star_failed",
		                                  "gui/star_level_on",
		                                  "gui/star_level_off",
		                                  "gui/star_level_selected",
		                                  "gui/button_level",
		                                  "gui/button_level_selected",
		                                  "gui/button_bonus",
		                                  "gui/button_bonus_selected",
		                                  "gui/button_level_finished",
		                                  "gui/button_bonus_finished",
		                                  "gui/icon_boost_quick",
		                                  "gui/icon_boost_slow_burn",
		                                  "gui/icon_boost_tip",
		                                  "gui/icon_boost_mood",
		                                  "gui/price_tag",
		                                  "gui/price_tag_disabled",
		                                  "gui/icon_store",
		                                  "gui/icon_store_disabled",
		                                  "gui/icon_menu",
		                                  "gui/icon_menu_disabled",
		                                  "gui/sparkle"};
		// Every shipped language's card, whether or not the configuration offers it yet.
		for (const dstr& language : System::shippedLocalizations())
		{
			// The list comes from the start-up code, so a language added there demands its picture
			// here without a change to this test. A language "de" asks for "flags/de".
			names.push_back(std::string("flags/") + language.c_str());
		}
		// The banners start at 1, as there is none for zero stars, while the numbered sequences
		// below start at 0. Each count has a plain picture and a glow, which makes six names.
		for (int i = 1; i <= 3; ++i)
		{
			names.push_back("texts/text_" + std::to_string(i) + "_stars_reached");
			names.push_back("texts/text_" + std::to_string(i) + "_stars_reached_glow_add");
		}
		for (int i = 0; i < 4; ++i)
		{
			names.push_back("gui/thinking_" + std::to_string(i));
			names.push_back("gui/money_" + std::to_string(i));
		}
		// The last digit sequence is 9, so ten frames are required; a gap in the numbering fails
		// under the name of the missing frame.
		for (int i = 0; i < 10; ++i)
		{
			names.push_back("gui/gui_animation_coin_" + std::to_string(i));
		}
		for (int i = 0; i < 5; ++i)
		{
			names.push_back("gui/olvena_star_" + std::to_string(i));
		}
		// Each achievement needs a picture for both states: "mill" asks for achievements/mill_on
		// and achievements/mill_off. The 21 ids therefore add 42 names.
		for (const char* id : {"mill",    "spoon", "pan",       "oil", "knife_holder", "jar_spice",     "trophy",
		                       "blender", "milk",  "egg_timer", "pot", "plates",       "viola_flowers", "balsam_flowers",
		                       "roses",   "mixer", "tea_box",   "jam", "jar_mint",     "scale",         "kettle"})
		{
			names.push_back(std::string("achievements/") + id + "_on");
			names.push_back(std::string("achievements/") + id + "_off");
		}
		return names;
	}

	// Gives the tests the suite name "Content" and passes on the fixture's shared datasets, loader
	// and captured log unchanged.
	class Content : public content::GlContent
	{
	};
} // namespace

// Loads the table's definitions one after the other and checks each expected object in two steps,
// existence and then class. The log is read at the end, after all of them have been loaded. A
// missing object or a failed load ends the whole test, while a wrong class is recorded and the
// check goes on.
TEST_F(Content, EveryDefinitionLoadsWithEveryDebugExceptionOnAndHoldsItsObjectsWithTheirClasses)
{
	// The definitions draw on these datasets for their images and texts, so they must be loaded
	// first.
	this->loadSharedDatasets();
	for (const auto& [name, objects] : definitions())
	{
		// Adds the definition's name to any failure in this round; names such as "root" occur in
		// many screens and would not tell where the failure lies.
		SCOPED_TRACE(name);
		vessaui::Dataset* dataset = nullptr;
		// The assignment sits inside the macro so that an exception is reported as a failure of
		// this definition; the pointer is declared outside to remain usable afterwards.
		ASSERT_NO_THROW(dataset = this->loadDefinition(name));
		for (const Expected& expected : objects)
		{
			// Asserted rather than expected, so the lookup and the cast below are not reached for
			// an object the definition lacks.
			ASSERT_TRUE(dataset->hasObject(expected.name)) << expected.name;
			vessaui::Object* object = dataset->getObject(expected.name);
			// The stored function tries a dynamic_cast, just as a typed lookup needs, so an object
			// of a derived class passes as well. at() throws for a class name that typedLookups
			// does not list, which makes a misspelt className fail instead of being skipped.
			EXPECT_TRUE(typedLookups.at(expected.className)(object))
			    << expected.name << " is a " << object->getClassName().c_str() << ", not a " << expected.className;
		}
		// The mobile GUI starts from a copy of the same definitions.
		EXPECT_EQ(content::readFile("data/gui/definitions/mobile/" + name + ".gui"),
		          content::readFile("data/gui/definitions/normal/" + name + ".gui"));
	}
	// A problem that is logged but not thrown would pass the checks above, so the collected lines
	// are searched as well. The search is case-sensitive and matches the words anywhere in a line.
	for (const std::string& line : this->log.lines())
	{
		EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
		EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
	}
}

TEST_F(Content, EveryDefinitionFileOfTheRunFolderIsCheckedHere)
{
	// A definition added without its expected objects would go unchecked by the table above.
	std::set<std::string> found;
	// The path is relative, so the test must run with the run folder as its working directory.
	const std::filesystem::path root = "data/gui/definitions/normal";
	for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
	{
		if (entry.is_regular_file())
		{
			// For data/gui/definitions/normal/menu/game/gui.gui this is "menu/game/gui.gui";
			// without the last four characters it becomes "menu/game/gui", the form of the table's
			// keys.
			std::string relative = entry.path().lexically_relative(root).string();
			// Cutting four characters is right just for ".gui", so a file with another extension
			// stops the test here instead of entering the set under a mangled name.
			ASSERT_EQ(entry.path().extension(), ".gui") << relative;
			found.insert(relative.substr(0, relative.size() - 4));
		}
	}
	std::set<std::string> listed;
	for (const auto& pair : definitions())
	{
		listed.insert(pair.first);
	}
	// The screens between levels have their table beside their own checks.
	for (const auto& pair : content::betweenLevelScreens())
	{
		listed.insert(pair.first);
	}
	// Equality works in both directions: a file without an entry fails, and so does an entry whose
	// file is gone. Both sides are sets, so the order in which the folder is walked does not
	// matter.
	EXPECT_EQ(found, listed);
}

// Loads all definitions of the table once, then switches the language twice and looks up each
// label's key again. That way a key translated in one language but forgotten in the other is
// found, and the failure names the language, the dataset and the object.
TEST_F(Content, EveryTextKeyOfTheDefinitionsResolvesInBothLanguages)
{
	this->loadSharedDatasets();
	std::vector<vessaui::Dataset*> loaded;
	for (const auto& pair : definitions())
	{
		loaded.push_back(this->loadDefinition(pair.first));
	}
	// Counts the keys looked at over both languages, so a label with a key adds 2. It is there for
	// the check at the end.
	int keys = 0;
	for (const char* language : {"en", "de"})
	{
		vessaui::setLocalization(language);
		// The localization is set first, so the reload reads the texts of the new language. Both
		// datasets are reloaded because both are asked below: "texts" for the labels' keys and
		// "gui" for a message text.
		this->texts->reloadTexts();
		this->gui->reloadTexts();
		for (vessaui::Dataset* dataset : loaded)
		{
			for (const auto& pair : dataset->getObjects())
			{
				vessaui::LabelBase* label = dynamic_cast<vessaui::LabelBase*>(pair.second);
				// An object that is not a label and a label without a key both end up with an
				// empty string here, so one test below skips the two cases.
				dstr key = (label != nullptr ? pair.second->getProperty("text_key") : dstr(""));
				if (key == "")
				{
					continue;
				}
				++keys;
				// The six characters of "texts." are cut off in the next check, which makes sense
				// just for keys that begin with them. "texts.Play" has 10 characters, so
				// subString(6, 4) asks the dataset for "Play".
				ASSERT_TRUE(key.startsWith("texts.")) << dataset->getName().c_str() << ": " << key.c_str();
				EXPECT_TRUE(this->texts->hasTextEntry(key.subString(6, key.size() - 6)))
				    << language << ": " << dataset->getName().c_str() << "." << pair.first.c_str() << " names " << key.c_str();
			}
		}
		// This text is looked up in the "gui" dataset directly, without a label that names it, so
		// the loop above does not cover it. It must exist and also not be empty.
		EXPECT_TRUE(this->gui->hasTextEntry("MessageRestartGame")) << language;
		EXPECT_NE(this->gui->getText("MessageRestartGame"), "") << language;
	}
	// Guards the loop itself: if the labels stopped reporting their keys, nothing would be
	// compared and the test would pass without having checked a thing.
	EXPECT_GT(keys, 100) << "the labels and buttons of the definitions name their texts";
}

// Collects pairs of dataset and image name first, so that images of "gui" and of "game" run
// through the same checks. Each must be found, be a plain image and cover its picture file
// completely.
TEST_F(Content, EveryImageTheGameNamesResolvesWithItsWholeFile)
{
	this->loadSharedDatasets();
	std::vector<std::pair<vessaui::Dataset*, std::string>> images;
	for (const std::string& name : guiImageNames())
	{
		images.push_back({this->gui, name});
	}
	images.push_back({this->game, "objects/shadow"});
	// The oven flame's ten frames, flame/flame.0 to flame/flame.9. The dot belongs to the image
	// name, which matters for the qualified lookup at the end.
	for (int i = 0; i < 10; ++i)
	{
		images.push_back({this->game, "flame/flame." + std::to_string(i)});
	}
	for (const auto& [dataset, name] : images)
	{
		SCOPED_TRACE(name);
		vessaui::BaseImage* image = nullptr;
		ASSERT_NO_THROW(image = dataset->getImage(name));
		ASSERT_NE(image, nullptr);
		// The dataset's rectangle is the whole picture: a table that drifted from the files shows here.
		vessaui::MinimalImage* plain = dynamic_cast<vessaui::MinimalImage*>(image);
		// The rectangle and the texture are read through this class, so an image of another kind
		// cannot be checked and ends the test.
		ASSERT_NE(plain, nullptr);
		// The width and height compared next come from the picture's metadata, so that must have
		// loaded before they are asked for.
		ASSERT_TRUE(plain->getTexture()->loadMetaData());
		// The rectangle must start at (0, 0) and have the file's size. An entry of 64 x 64 for a
		// picture of 128 x 64 would still display something, but just its left half, and fails
		// here.
		EXPECT_EQ(plain->getSrcRect(), mrect(0, 0, (float)plain->getTexture()->getWidth(), (float)plain->getTexture()->getHeight()));
	}
	// Qualified, as the screens and the frameworks name them.
	vessaui::Dataset* title = this->loadDefinition("scene/title");
	// The text up to the first dot names the dataset and the rest the image: "gui" and
	// "gui/order_cloud". The second name shows why it has to be the first dot, since
	// "game.flame/flame.9" contains another one inside the image name.
	EXPECT_NE(title->getImage("gui.gui/order_cloud"), nullptr);
	EXPECT_NE(title->getImage("game.flame/flame.9"), nullptr);
}

// A nine-patch is cut into borders and a middle by its skin rectangle. For each source picture the
// test checks that the rectangle fits and leaves at least as much room on the right and at the
// bottom as on the left and at the top. Too small a picture would give borders that reach outside
// it or overlap the middle.
TEST_F(Content, EveryNinePatchSourceHoldsItsSkinRectangleWithBordersAround)
{
	// x and y of the skin are also the widths of the left and top borders; w and h are the size of
	// the middle. A y of 0 means there is no border above, so the height then has to hold just the
	// middle.
	struct Case
	{
		const char* name;
		mrect skin;
	};
	const Case cases[] = {
	    {"gui/background_achievement_unlocked", mrect(46, 0, 14, 136)},
	    {"gui/background_bottom_diamonds", mrect(26, 19, 4, 96)},
	    {"gui/background_item_choose_menu", mrect(11, 12, 4, 4)},
	    {"gui/background_label", mrect(20, 20, 4, 4)},
	    {"gui/background_settings", mrect(4, 4, 398, 16)},
	    {"gui/background_shop_bottom", mrect(34, 26, 57, 57)},
	    {"gui/bottom_back", mrect(120, 0, 16, 84)},
	    {"gui/bottom_progress", mrect(9, 0, 3, 23)},
	    {"gui/bottom_progress_back", mrect(21, 0, 6, 23)},
	    {"gui/bottom_progress_front", mrect(17, 0, 22, 29)},
	    {"gui/bottom_tray", mrect(112, 0, 86, 110)},
	    {"gui/button_buy_gift", mrect(188, 0, 4, 80)},
	    {"gui/button_change_player", mrect(26, 0, 8, 80)},
	    {"gui/button_generic_disabled", mrect(20, 18, 4, 32)},
	    {"gui/button_generic_social", mrect(20, 18, 4, 32)},
	    {"gui/button_generic_yellow", mrect(20, 18, 4, 32)},
	    {"gui/button_invite", mrect(58, 0, 4, 32)},
	    {"gui/button_profile", mrect(8, 6, 28, 20)},
	    {"gui/button_profile_selected", mrect(13, 13, 6, 6)},
	    {"gui/dialog_buy", mrect(4, 14, 4, 2)},
	    {"gui/dialog_buy_stroke", mrect(15, 15, 2, 2)},
	    {"gui/dialog_choose_menu", mrect(6, 6, 4, 4)},
	    {"gui/dialog_score", mrect(72, 156, 4, 4)},
	    {"gui/dialog_score_tasks", mrect(6, 6, 4, 4)},
	    {"gui/dialog_small", mrect(72, 86, 4, 4)},
	    {"gui/divider_settings", mrect(9, 0, 12, 2)},
	    {"gui/order_cloud", mrect(20, 20, 76, 54)},
	    {"gui/progress_achievements_empty", mrect(14, 0, 462, 14)},
	    {"gui/progress_achievements_full", mrect(14, 0, 462, 14)},
	    {"gui/selection_item_choose_menu", mrect(11, 11, 13, 17)},
	    {"gui/settings_tooltip_window", mrect(24, 24, 44, 44)},
	    {"gui/speech_bubble_rect", mrect(22, 22, 22, 44)},
	    {"gui/task_background_label", mrect(92, 0, 16, 132)},
	    // The button state copies the game cuts from the plain button, and the halves of the order bubble.
	    {"gui/button_generic", mrect(20, 18, 4, 32)},
	};
	this->loadSharedDatasets();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		vessaui::MinimalImage* image = dynamic_cast<vessaui::MinimalImage*>(this->gui->getImage(c.name));
		ASSERT_NE(image, nullptr);
		mrect source = image->getSrcRect();
		// Rearranged, the source must be at least 2 * x + w wide. For gui/button_generic with (20,
		// 18, 4, 32) that is 44 pixels, and the next check asks for 2 * 18 + 32 = 68 in height. A
		// larger picture passes, too.
		EXPECT_LE(c.skin.x + c.skin.w, source.w - c.skin.x) << "the right border is as wide as the left one";
		EXPECT_LE(c.skin.y + c.skin.h, source.h - c.skin.y) << "the bottom border is as high as the top one";
	}
	// Each half of the order bubble holds its own skin rectangle (20, 20, 26, 0) and (14, 20, 26, 0).
	mrect cloud = dynamic_cast<vessaui::MinimalImage*>(this->gui->getImage("gui/order_cloud"))->getSrcRect();
	// Half the picture must hold the left edge plus the middle, here 46 pixels. The cast comes
	// before the division, so an odd width is rounded down and 92 is the smallest width that
	// passes.
	EXPECT_LE(20 + 26, (int)cloud.w / 2);
	EXPECT_LE(14 + 26, (int)cloud.w / 2);
	// The tiled menu background loses 4 pixels on every side and keeps a tile.
	mrect tile = dynamic_cast<vessaui::MinimalImage*>(this->gui->getImage("gui/background_menu_main"))->getSrcRect();
	// Four pixels from each of two sides make 8, so a tile of exactly 8 would leave nothing; the
	// comparison is therefore strict.
	EXPECT_GT(tile.w, 8.0f);
	EXPECT_GT(tile.h, 8.0f);
}

// Checks the choice of picture in both directions: the banners with words come from the German
// folder under "de" and from elsewhere under "en", while pictures without a German version keep
// the common file under "de" too.
TEST_F(Content, TheStarBannersHaveGermanPicturesThatTheGermanLocalizationPicks)
{
	struct Case
	{
		const char* language;
		const char* texture;
		bool german;
	};
	// The glow and the menu button are counterexamples: under "de" they must not point into the
	// German folder, which shows that the language replaces single pictures and not the whole set.
	const Case cases[] = {
	    {"de", "text_1_stars_reached", true}, {"de", "text_3_stars_reached", true},  {"de", "text_2_stars_reached_glow_add", false},
	    {"de", "button_menu", false},         {"en", "text_1_stars_reached", false}, {"en", "text_3_stars_reached", false},
	};
	// The outer loop runs over languages and not over cases, so the datasets are loaded once per
	// language: four cases are checked in the German round and two in the English one.
	for (const char* language : {"en", "de"})
	{
		// Set before loading, so that the textures are resolved under this language.
		vessaui::setLocalization(language);
		this->loadSharedDatasets();
		for (const Case& c : cases)
		{
			if (std::string(c.language) != language)
			{
				continue;
			}
			SCOPED_TRACE(std::string(language) + " " + c.texture);
			// Textures go by their bare name here, whereas the image of the same banner is called
			// "texts/text_1_stars_reached".
			vessaui::Texture* texture = this->gui->getTexture(c.texture);
			ASSERT_NE(texture, nullptr);
			dstr file = texture->getTexture()->getFilename();
			// The file's folder tells the versions apart. Comparing with the flag, instead of just
			// expecting the folder, makes an unwanted German picture fail as well.
			EXPECT_EQ(file.contains("/de/"), c.german) << file.c_str();
		}
		// The next round loads all three again under its own language, so this round's datasets
		// are deleted once its cases are done.
		delete this->texts;
		delete this->gui;
		delete this->game;
	}
}
