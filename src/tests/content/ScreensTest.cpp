/*
 * Holds a table of the object names that the screens between levels need, together with a list of
 * images, texts and definitions that the game looks up by name, and checks the staged run folder
 * against both. Small builder functions make the table from shared lists of levels, gifts and
 * achievements, so one new entry in a list widens several checks. The screen tests load
 * definitions through a common helper after the shared datasets, then examine objects, layout,
 * texts or drawn pixels. The last test loads the game's real level data and proves that the level
 * list used by the others matches it in content and order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Shell/Startup.h"
#include "System/DataManager.h"
#include "kelda/data/Level.h"
#include "support/ContentFixture.h"
#include "support/GameFixture.h"
#include "support/ScreenTable.h"
#include "vessa/Color.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/TextImageButton.h"
#include "vessauiparticle/Particle.h"

// The screens between levels (level map, start bubble, pre-level shop, recipes, gifts, achievements)
// on the staged run folder, and the one table of names that every screen of the game looks up.
namespace content
{
	namespace
	{
		// These go into the recipe text keys and nothing else here. The list is wider than the
		// level list below, which has no level for dunrow_restaurant or barbecue.
		const char* const regions[] = {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant",
		                               "farmer_market",     "dunrow_restaurant",  "barbecue"};
		// Each entry asks for four objects in menu/gifts, a button and a shadow both locked and
		// unlocked, and for one text "Gift_" plus the name.
		const char* const gifts[] = {"smartphone", "lights", "shoes", "sunglasses", "trophy", "purse",
		                             "lamp",       "mirror", "tv",    "chest",      "chair",  "closet"};
		// Each entry asks for a button, a particle and an animator in menu/achievements, two
		// images ending in _on and _off, and three texts.
		const char* const achievements[] = {"mill",    "spoon", "pan",       "oil", "knife_holder", "jar_spice",     "trophy",
		                                    "blender", "milk",  "egg_timer", "pot", "plates",       "viola_flowers", "balsam_flowers",
		                                    "roses",   "mixer", "tea_box",   "jam", "jar_mint",     "scale",         "kettle"};

		using Objects = std::vector<ScreenObject>;

		// The left list is taken by value, so the callers' lists stay unchanged. Order is kept and
		// repeated names are not removed.
		Objects operator+(Objects a, const Objects& b)
		{
			a.insert(a.end(), b.begin(), b.end());
			return a;
		}

		// prefix + i + suffix for i below count.
		Objects numbered(const std::string& prefix, int count, const std::string& className, const std::string& suffix = "")
		{
			// For example, prefix "star_", count 3 and suffix "_farmer_market_1" give
			// star_0_farmer_market_1 to star_2_farmer_market_1. A count of 0 gives an empty list.
			Objects result;
			for (int i = 0; i < count; ++i)
			{
				result.push_back({prefix + std::to_string(i) + suffix, className});
			}
			return result;
		}

		// Adds up to 70 entries with the present level list: 6 fixed ones, 59 trails for 60
		// levels, and 5 backgrounds.
		Objects levelMap()
		{
			Objects result = {{"root", "Object"},
			                  {"scroll_area", "ScrollArea"},
			                  {"container_paths_bertin_restaurant", "Object"},
			                  {"container_paths_marisel_restaurant", "Object"},
			                  {"container_paths_tomaso_restaurant", "Object"},
			                  {"container_paths_farmer_market", "Object"}};
			// Each level but the first has a trail from the level that opens it.
			for (const MapLevel& level : mapLevels())
			{
				if (level.id != "bertin_restaurant_1")
				{
					result.push_back({"path_" + level.id, "ImageBox"});
				}
			}
			return result + numbered("background_levels_", 5, "Object");
		}

		// What a level needs depends on its kind. A bonus level has 4 entries: button, task
		// checkmark, unlock particle and selector. A normal level has 10: the first three, then
		// three stars, three star particles and the mouse checkmark. With 40 normal and 20 bonus
		// levels and 9 fixed entries that makes 489.
		Objects levelButtons()
		{
			Objects result = {{"root", "Object"},
			                  {"scroll_area", "ScrollArea"},
			                  {"button_arrow_left", "ImageButton"},
			                  {"button_arrow_right", "ImageButton"},
			                  {"button_back", "ImageButton"},
			                  {"button_recipes", "ImageButton"},
			                  {"button_achievements", "ImageButton"},
			                  {"button_gifts", "ImageButton"},
			                  {"animator_recipes", "Animator"}};
			for (const MapLevel& level : mapLevels())
			{
				result = result + Objects{{"button_" + level.id, "ImageButton"},
				                          {"checkmark_task_" + level.id, "Object"},
				                          {"particle_unlocked_" + level.id, "Particle"}};
				if (level.bonus)
				{
					result.push_back({"selector_" + level.id, "Object"});
				}
				else
				{
					result = result + numbered("star_", 3, "ImageBox", "_" + level.id) +
					         numbered("particle_star_", 3, "Particle", "_" + level.id) + Objects{{"checkmark_mouse_" + level.id, "Object"}};
				}
			}
			return result;
		}

		Objects startBubble()
		{
			Objects result = {{"root", "Object"},
			                  {"dialog_play_level", "Object"},
			                  {"dialog_tooth_left", "Object"},
			                  {"dialog_tooth_right", "Object"},
			                  {"label_level_num", "Label"},
			                  {"label_task_title", "Label"},
			                  {"label_task_description", "Label"},
			                  {"container_tasks", "Object"},
			                  {"container_task", "Object"},
			                  {"container_mouse", "Object"},
			                  {"progress_score", "ProgressBar"},
			                  {"value_score", "Label"},
			                  {"icon_checkmark", "Object"},
			                  {"icon_diamond", "Object"},
			                  {"particle_diamond_sparkle", "Particle"},
			                  {"icon_mouse", "Object"},
			                  {"button_play", "ImageButton"},
			                  {"button_exit", "ImageButton"},
			                  {"button_background_exit", "ImageButton"}};
			// The four numbered families share the indices 0 to 2, one object of each per star.
			return result + numbered("label_score_star_", 3, "Label") + numbered("image_score_dash_", 3, "Object") +
			       numbered("image_star_", 3, "ImageBox") + numbered("particle_star_sparkle_", 3, "Particle");
		}

		Objects shop()
		{
			Objects result = {{"root", "Object"},
			                  {"bottom_container_shop_root", "Object"},
			                  {"bottom_button_play", "ImageButton"},
			                  {"bottom_button_back", "ImageButton"},
			                  {"bottom_button_upgradables", "TextImageButton"},
			                  {"bottom_button_items", "TextImageButton"},
			                  {"bottom_icon_store", "ImageBox"},
			                  {"bottom_icon_menu", "ImageBox"},
			                  {"animator_store_glow", "Animator"},
			                  {"label_currency", "Label"},
			                  {"bottom_label_level_name", "Label"},
			                  {"bottom_label_level_num", "Label"},
			                  {"container_shop", "Object"},
			                  {"container_menu", "Object"},
			                  {"container_items", "Object"},
			                  {"button_close_items", "ImageButton"},
			                  {"label_item_set", "Label"},
			                  {"label_item_set_shadow", "Label"}};
			for (int i = 0; i < 3; ++i)
			{
				// The group is a suffix of the names, so group 1 asks for
				// "label_item_set_group_1", and its boosts run from "boost_0_item_set_group_1" to
				// "boost_3_item_set_group_1".
				const std::string group = "_item_set_group_" + std::to_string(i);
				result = result + Objects{{"label" + group, "Label"},           {"button" + group, "ImageButton"},
				                          {"image" + group, "ImageBox"},        {"lock" + group, "ImageBox"},
				                          {"progress_back" + group, "Object"},  {"progress_bar" + group, "ProgressBar"},
				                          {"selected_stroke" + group, "Object"}} +
				         numbered("boost_", 4, "ImageBox", group);
			}
			return result;
		}

		Objects recipes()
		{
			Objects result = {{"root", "Object"},
			                  {"label_title_dynamic", "Label"},
			                  {"page_left_dynamic", "Object"},
			                  {"page_right_dynamic", "Object"},
			                  {"image_edge_previous", "Object"},
			                  {"image_edge_next", "Object"},
			                  {"button_page_previous", "ImageButton"},
			                  {"button_page_next", "ImageButton"},
			                  {"button_back", "ImageButton"},
			                  {"label_title_static", "Label"}};
			// The page parts exist twice under the same names, told apart by this suffix. Both
			// sets must be present with the same classes.
			for (const char* kind : {"_static", "_dynamic"})
			{
				result = result + Objects{{std::string("label_ingredients") + kind, "Label"},
				                          {std::string("label_directions") + kind, "Label"},
				                          {std::string("scroll_area_left") + kind, "ScrollArea"},
				                          {std::string("scroll_area_right") + kind, "ScrollArea"},
				                          {std::string("lock_left") + kind, "Object"},
				                          {std::string("lock_right") + kind, "Object"}};
			}
			return result;
		}

		Objects giftRoom()
		{
			Objects result = {{"root", "Object"},
			                  {"label_description", "Label"},
			                  {"label_price", "Label"},
			                  {"value_diamonds", "Label"},
			                  {"button_unlock", "ImageButton"},
			                  {"button_clear", "ImageButton"},
			                  {"button_back", "ImageButton"}};
			for (const char* gift : gifts)
			{
				// Copied into a std::string because two string literals and a char pointer cannot
				// be joined with +.
				const std::string g = gift;
				result = result + Objects{{"button_" + g + "_locked", "ImageButton"},
				                          {"button_" + g + "_unlocked", "ImageButton"},
				                          {"shadow_" + g + "_locked", "Object"},
				                          {"shadow_" + g + "_unlocked", "Object"}};
			}
			return result;
		}

		Objects achievementBoard()
		{
			Objects result = {{"root", "Object"},
			                  {"label_title", "Label"},
			                  {"label_description", "Label"},
			                  {"label_achievement_description", "Label"},
			                  {"progress_back", "Object"},
			                  {"progress_achievement", "ProgressBar"},
			                  {"button_clear", "ImageButton"},
			                  {"button_back", "ImageButton"}};
			for (const char* id : achievements)
			{
				const std::string a = id;
				// The animator is asked for by its _green name. The test of switched-off animators
				// below uses the one for "mill", animator_mill_green.
				result = result + Objects{{"button_achievement_" + a, "ImageButton"},
				                          {"particle_" + a, "Particle"},
				                          {"animator_" + a + "_green", "Animator"}};
			}
			return result;
		}

		// Turns a class name from the table into a test on the object. dynamic_cast also accepts
		// classes derived from the named one, and "Object" accepts anything that is not null.
		// "Animator" has no entry because animators are asked for through the dataset instead.
		// Looking up a class name that is not here with at() throws, so a new class in the table
		// needs a line in this map.
		const std::map<std::string, std::function<bool(vessaui::Object*)>> typedLookups = {
		    {"Object", [](vessaui::Object* o) { return o != nullptr; }},
		    {"Label", [](vessaui::Object* o) { return dynamic_cast<vessaui::Label*>(o) != nullptr; }},
		    {"ImageBox", [](vessaui::Object* o) { return dynamic_cast<vessaui::ImageBox*>(o) != nullptr; }},
		    {"ImageButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::ImageButton*>(o) != nullptr; }},
		    {"TextImageButton", [](vessaui::Object* o) { return dynamic_cast<vessaui::TextImageButton*>(o) != nullptr; }},
		    {"ProgressBar", [](vessaui::Object* o) { return dynamic_cast<vessaui::ProgressBar*>(o) != nullptr; }},
		    {"ScrollArea", [](vessaui::Object* o) { return dynamic_cast<vessaui::ScrollArea*>(o) != nullptr; }},
		    {"Particle", [](vessaui::Object* o) { return dynamic_cast<vessauiparticle::Particle*>(o) != nullptr; }},
		};
	} // namespace

	// The order matters, because the test against the real level data compares the two lists index
	// by index. Names sort as text, which is why level 10 stands between 1 and 2 and the x levels
	// come last. The flag marks a bonus level. The list is built on the first call and shared by
	// reference afterwards.
	const std::vector<MapLevel>& mapLevels()
	{
		// In the data manager's order: the maps by name, each map's level folders by name.
		static const std::vector<MapLevel> levels = {
		    {"bertin_restaurant_1", false},  {"bertin_restaurant_10", false}, {"bertin_restaurant_2", false},
		    {"bertin_restaurant_3", false},  {"bertin_restaurant_4", false},  {"bertin_restaurant_5", false},
		    {"bertin_restaurant_6", false},  {"bertin_restaurant_7", false},  {"bertin_restaurant_8", false},
		    {"bertin_restaurant_9", false},  {"bertin_restaurant_x1", true},  {"bertin_restaurant_x2", true},
		    {"bertin_restaurant_x3", true},  {"bertin_restaurant_x4", true},  {"bertin_restaurant_x5", true},
		    {"farmer_market_1", false},      {"farmer_market_10", false},     {"farmer_market_2", false},
		    {"farmer_market_3", false},      {"farmer_market_4", false},      {"farmer_market_5", false},
		    {"farmer_market_6", false},      {"farmer_market_7", false},      {"farmer_market_8", false},
		    {"farmer_market_9", false},      {"farmer_market_x1", true},      {"farmer_market_x2", true},
		    {"farmer_market_x3", true},      {"farmer_market_x4", true},      {"farmer_market_x5", true},
		    {"marisel_restaurant_1", false}, {"marisel_restaurant_10", false}, {"marisel_restaurant_2", false},
		    {"marisel_restaurant_3", false}, {"marisel_restaurant_4", false},  {"marisel_restaurant_5", false},
		    {"marisel_restaurant_6", false}, {"marisel_restaurant_7", false},  {"marisel_restaurant_8", false},
		    {"marisel_restaurant_9", false}, {"marisel_restaurant_x1", true},  {"marisel_restaurant_x2", true},
		    {"marisel_restaurant_x3", true}, {"marisel_restaurant_x4", true},  {"marisel_restaurant_x5", true},
		    {"tomaso_restaurant_1", false},  {"tomaso_restaurant_10", false}, {"tomaso_restaurant_2", false},
		    {"tomaso_restaurant_3", false},  {"tomaso_restaurant_4", false},  {"tomaso_restaurant_5", false},
		    {"tomaso_restaurant_6", false},  {"tomaso_restaurant_7", false},  {"tomaso_restaurant_8", false},
		    {"tomaso_restaurant_9", false},  {"tomaso_restaurant_x1", true},  {"tomaso_restaurant_x2", true},
		    {"tomaso_restaurant_x3", true},  {"tomaso_restaurant_x4", true},  {"tomaso_restaurant_x5", true}};
		return levels;
	}

	// Pairs a definition's name, which is also its path below the definitions folder, with the
	// objects it must hold. It is built once, on the first call. For three of the scenes the root
	// is the single name required, since their menus carry the rest.
	const ScreenTable& betweenLevelScreens()
	{
		static const ScreenTable table = {
		    {"scene/levels", levelMap()},
		    {"menu/levels", levelButtons()},
		    {"menu/play_level", startBubble()},
		    {"menu/game/shop", shop()},
		    {"scene/recipes", {{"root", "Object"}}},
		    {"menu/recipes", recipes()},
		    {"scene/gifts", {{"root", "Object"}}},
		    {"menu/gifts", giftRoom()},
		    {"scene/achievements", {{"root", "Object"}}},
		    {"menu/achievements", achievementBoard()},
		};
		return table;
	}

	namespace
	{
		// A name looked up by the code of a screen: "image" (qualified), "text" (a key of the texts
		// dataset, without "texts.") or "definition" (a dataset the code shows or switches to).
		struct Lookup
		{
			std::string kind;
			std::string name;
		};

		// Every name the game's screens and frameworks look up besides the objects of their own
		// definitions (which the definition tables hold): front end, level, between levels.
		std::vector<Lookup> screenLookups()
		{
			std::vector<Lookup> result;
			// The kind must be spelled exactly as "image", "text" or "definition". The test that
			// reads this list treats whatever is neither of the first two as a definition.
			auto add = [&](const std::string& kind, const std::string& name) { result.push_back({kind, name}); };
			for (const char* image : {"gui/star_level_on",
			                          "gui/star_level_off",
			                          "gui/star_level_selected",
			                          "gui/button_level",
			                          "gui/button_level_selected",
			                          "gui/button_bonus",
			                          "gui/button_bonus_selected",
			                          "gui/button_level_finished",
			                          "gui/button_bonus_finished",
			                          "gui/star_score_on",
			                          "gui/star_score_off",
			                          "gui/icon_boost_quick",
			                          "gui/icon_boost_slow_burn",
			                          "gui/icon_boost_tip",
			                          "gui/icon_boost_mood",
			                          "gui/icon_store",
			                          "gui/icon_store_disabled",
			                          "gui/icon_menu",
			                          "gui/icon_menu_disabled",
			                          "gui/price_tag",
			                          "gui/price_tag_disabled",
			                          "gui/olvena_star_failed",
			                          "gui/bottom_star_progress_on",
			                          "gui/icon_item_delete",
			                          "gui/icon_item_count",
			                          "gui/progress_unlock",
			                          "gui/progress_task_back_ci",
			                          "gui/processor_gauge",
			                          "gui/processor_gauge_ideal",
			                          "gui/processor_gauge_hand",
			                          "gui/heart_mood",
			                          "gui/heart_mood_empty",
			                          "gui/order_cloud",
			                          "gui/speech_bubble_tooth",
			                          "gui/speech_bubble_tooth_2x",
			                          "gui/speech_bubble_tooth_4x",
			                          "gui/speech_bubble_tooth_8x",
			                          "gui/speech_bubble_tooth_16x",
			                          "gui/button_profile",
			                          "gui/button_profile_selected"})
			{
				// The first "gui." is the dataset and the rest is the image's own name, so the
				// result reads like "gui.gui/icon_store".
				add("image", std::string("gui.") + image);
			}
			// Taken from the game's own list of languages, so shipping another language also
			// demands a flag image for it, such as "gui.flags/de".
			for (const dstr& language : System::shippedLocalizations())
			{
				add("image", std::string("gui.flags/") + language.c_str());
			}
			// The coin and the flame both have ten frames, numbered 0 to 9, so one loop serves
			// both.
			for (int i = 0; i < 10; ++i)
			{
				add("image", "gui.gui/gui_animation_coin_" + std::to_string(i));
				add("image", "game.flame/flame." + std::to_string(i));
			}
			for (int i = 0; i < 5; ++i)
			{
				add("image", "gui.gui/olvena_star_" + std::to_string(i));
			}
			for (int i = 0; i < 4; ++i)
			{
				add("image", "gui.gui/money_" + std::to_string(i));
				add("image", "gui.gui/thinking_" + std::to_string(i));
			}
			// Counts from 1, unlike the loops around it, because the number is the count of stars
			// reached. Each picture has a second one for its glow.
			for (int n = 1; n <= 3; ++n)
			{
				add("image", "gui.texts/text_" + std::to_string(n) + "_stars_reached");
				add("image", "gui.texts/text_" + std::to_string(n) + "_stars_reached_glow_add");
			}
			add("image", "game.objects/shadow");
			for (const char* id : achievements)
			{
				add("image", std::string("gui.achievements/") + id + "_on");
				add("image", std::string("gui.achievements/") + id + "_off");
				add("text", std::string("AchievementName_") + id);
				add("text", std::string("AchievementDescriptionUnlocked_") + id);
				add("text", std::string("AchievementDescriptionLocked_") + id);
			}
			for (const char* region : regions)
			{
				// Six regions with three keys each make 18, for example "Recipe_barbecue_10_0" to
				// "Recipe_barbecue_10_2". The 10 is a fixed part of the key.
				for (int k = 0; k < 3; ++k)
				{
					add("text", std::string("Recipe_") + region + "_10_" + std::to_string(k));
				}
			}
			for (const char* gift : gifts)
			{
				add("text", std::string("Gift_") + gift);
			}
			// Bonus levels are included, so each of the 60 levels needs a start text, a title and
			// a task description.
			for (const MapLevel& level : mapLevels())
			{
				add("text", "LevelStart_" + level.id);
				add("text", "LevelTitle_" + level.id);
				add("text", "TaskDescription_" + level.id);
			}
			// The upper bound is included here: 0 to 10 makes eleven titles and eleven
			// descriptions.
			for (int i = 0; i <= 10; ++i)
			{
				add("text", "MoreGames" + std::to_string(i) + "TitleFull");
				add("text", "MoreGames" + std::to_string(i) + "Description");
			}
			for (const char* key : {"LevelStart_bertin_restaurant",
			                        "LevelNum",
			                        "BonusNum",
			                        "GiftsDescription",
			                        "GiftsNotEnoughDiamonds",
			                        "AchievementsTitle",
			                        "BoostItemProcessingSpeed",
			                        "BoostItemOverprocessingSpeed",
			                        "BoostBonusScore",
			                        "BoostCustomerWaitingSpeed",
			                        "InGameUnlocked",
			                        "LevelWin",
			                        "LevelLose",
			                        "YesNoRestartLevel",
			                        "YesNoExitLevel",
			                        "ScoreAnimationCombo",
			                        "ScoreAnimationFullOrder",
			                        "ScoreAnimationQuickServe",
			                        "ScoreAnimationBonus",
			                        "ScoreAnimationMouse",
			                        "ScoreAnimationTask",
			                        "ScoreAnimationSecret",
			                        "HelloPlayer",
			                        "Version",
			                        "AchievementUnlocked",
			                        "LoadingPleaseWait",
			                        "ClickToContinue",
			                        "ClickToContinue_TAP",
			                        "DescriptionEasy",
			                        "DescriptionNormal",
			                        "DescriptionHard",
			                        "WarningNameEmpty",
			                        "WarningNameTaken",
			                        "WarningHardDescription",
			                        "WarningHardSecond",
			                        "WarningNoProfile",
			                        "WarningDeletingProfile"})
			{
				add("text", key);
			}
			// For these names the test looks for the file alone and does not load it.
			for (const char* definition :
			     {"menu/dialog/ok", "menu/dialog/yes_no", "menu/dialog/buy_upgradable", "menu/dialog/use_new_product",
			      "menu/dialog/difficulty_hard_warning", "scene/levels", "menu/levels", "menu/play_level", "menu/game/shop", "scene/game",
			      "scene/recipes", "scene/gifts", "scene/achievements", "scene/title"})
			{
				add("definition", definition);
			}
			return result;
		}

		class ContentScreens : public GlContent
		{
		protected:
			// Returns null when loading throws. The failure is recorded with EXPECT because the
			// ASSERT macros cannot be used in a function that returns a value. Callers therefore
			// check the result with ASSERT_NE before they use it.
			vessaui::Dataset* load(const std::string& name)
			{
				vessaui::Dataset* dataset = nullptr;
				EXPECT_NO_THROW(dataset = this->loadDefinition(name)) << name;
				return dataset;
			}
		};
	} // namespace

	TEST_F(ContentScreens, EveryScreenBetweenLevelsLoadsWithEveryDebugExceptionOnAndHoldsItsObjectsWithTheirClasses)
	{
		this->loadSharedDatasets();
		int checked = 0;
		for (const auto& [name, objects] : betweenLevelScreens())
		{
			SCOPED_TRACE(name);
			vessaui::Dataset* dataset = this->load(name);
			ASSERT_NE(dataset, nullptr);
			for (const ScreenObject& expected : objects)
			{
				// Counted before the kinds part, so animators are included in the total.
				++checked;
				// Animators are not among the dataset's objects, so they have their own query and
				// skip the class check below.
				if (expected.className == "Animator")
				{
					EXPECT_TRUE(dataset->hasAnimator(expected.name)) << expected.name;
					continue;
				}
				// Ends the test on a missing name, because the object's class name is read for the
				// message further down.
				ASSERT_TRUE(dataset->hasObject(expected.name)) << expected.name;
				vessaui::Object* object = dataset->getObject(expected.name);
				EXPECT_TRUE(typedLookups.at(expected.className)(object))
				    << expected.name << " is a " << object->getClassName().c_str() << ", not a " << expected.className;
			}
			// The two variants must be identical byte for byte, so an edit to one definition has
			// to be made in the other as well.
			EXPECT_EQ(readFile("data/gui/definitions/mobile/" + name + ".gui"), readFile("data/gui/definitions/normal/" + name + ".gui"));
		}
		// Guards against a table that has shrunk. The menu with the level buttons alone brings 489
		// entries, so the limit leaves plenty of room for changes.
		EXPECT_GT(checked, 250);
		// Read after the loop, so one pass covers the messages of all the loads.
		for (const std::string& line : this->log.lines())
		{
			EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
			EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
		}
	}

	TEST_F(ContentScreens, TheAnimatorsTheCodeSwitchesOnStartOffAndTheirObjectsStartUnseen)
	{
		// The code only enables these; whatever they drive must not show before it does.
		struct Case
		{
			const char* definition;
			const char* animator;
		};
		const Case cases[] = {
		    {"menu/levels", "animator_recipes"}, {"menu/game/shop", "animator_store_glow"}, {"menu/achievements", "animator_mill_green"}};
		this->loadSharedDatasets();
		// Keeps the datasets by definition name, because the second half of the test looks at them
		// again.
		std::map<std::string, vessaui::Dataset*> loaded;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.animator);
			vessaui::Dataset* dataset = loaded[c.definition] = this->load(c.definition);
			ASSERT_NE(dataset, nullptr);
			vessaui::Animator* animator = dataset->getAnimator(c.animator);
			ASSERT_NE(animator, nullptr);
			EXPECT_FALSE(animator->isEnabled());
			// A negative number of periods means no end, so an animator that started enabled would
			// keep running.
			EXPECT_LT(animator->getPeriods(), 0.0f) << "runs until the code stops it";
		}
		// A glow that an alpha animator draws is unseen until the animator runs: switched off at timer 0 it writes 0 again.
		const std::pair<const char*, const char*> glows[] = {{"menu/levels", "glow_recipes"}, {"menu/game/shop", "bottom_glow_store"}};
		// Each definition named here must also be in the cases above. Otherwise the lookup in the
		// map would add a null dataset, and the next call would go through it.
		for (const auto& [definition, glow] : glows)
		{
			vessaui::Object* object = loaded[definition]->getObject(glow);
			EXPECT_EQ(object->getProperty("alpha"), "0") << glow;
			// Takes the first child animator, or null when the glow has none, which the assertion
			// below reports.
			vessaui::Animator* animator = object->getChildAnimators().size() > 0 ? object->getChildAnimators()[0] : nullptr;
			ASSERT_NE(animator, nullptr) << glow;
			// Setting the timer to 0 and asking for the value shows what the animator would write
			// at its start. A result within 0.5 of zero passes.
			animator->setTimer(0.0f);
			EXPECT_NEAR(animator->_calculateValue(), 0.0f, 0.5f) << glow;
		}
	}

	TEST_F(ContentScreens, EveryLockedPathImageHasItsUnlockedTwinOfTheSameSize)
	{
		this->loadSharedDatasets();
		vessaui::Dataset* map = this->load("scene/levels");
		ASSERT_NE(map, nullptr);
		int paths = 0;
		for (const auto& [name, object] : map->getObjects())
		{
			// Other objects of the map are left out; the trails are the ones whose names start
			// with "path_".
			if (!name.startsWith("path_"))
			{
				continue;
			}
			++paths;
			SCOPED_TRACE(name.c_str());
			dstr image = object->getProperty("image");
			// Needed before the replacement: a name without "_locked_" would come back unchanged,
			// and the image would then be compared with itself.
			ASSERT_TRUE(image.contains("_locked_")) << image.c_str();
			dstr twin = image.replace("_locked_", "_unlocked_");
			// The box names its image qualified with the dataset, as the code reads it back.
			vessaui::BaseImage* unlocked = nullptr;
			ASSERT_NO_THROW(unlocked = map->getImage(twin)) << twin.c_str();
			ASSERT_NE(unlocked, nullptr) << twin.c_str();
			// With equal source sizes, switching a trail from locked to unlocked changes the
			// picture without changing the size it is drawn from.
			EXPECT_EQ(unlocked->getSrcSize(), map->getImage(image)->getSrcSize());
		}
		// A trail to each level of the map but the very first; each restaurant's first level's comes from the
		// tenth of the restaurant before.
		EXPECT_EQ(paths, (int)mapLevels().size() - 1);
		// And every "_locked_" image of the map has a twin, also those no path shows yet.
		for (const auto& [name, image] : map->getImages())
		{
			// An unlocked image does not match here, since in "_unlocked_" the letters before
			// "locked_" are "un" and not an underscore.
			if (name.contains("_locked_"))
			{
				EXPECT_TRUE(map->hasImage(name.replace("_locked_", "_unlocked_"))) << name.c_str();
			}
		}
	}

	TEST_F(ContentScreens, TheLevelMapsPiecesStandApartEachInsideItsPage)
	{
		this->loadSharedDatasets();
		// The buttons and their marks come from the menu, the restaurants and name plates from the
		// scene. Both are measured inside their own scroll area, so the rectangles can be compared
		// directly.
		vessaui::Dataset* menu = this->load("menu/levels");
		vessaui::Dataset* map = this->load("scene/levels");
		ASSERT_NE(menu, nullptr);
		ASSERT_NE(map, nullptr);
		// On the map: the object's rectangle moved by its containers inside the scroll area.
		auto onMap = [](vessaui::Dataset* dataset, const std::string& name)
		{
			vessaui::Object* object = dataset->getObject(name.c_str());
			mrect rect = object->getRect();
			// Climbs from parent to parent and adds each position, stopping before the scroll area
			// so that its own place is left out. An object at x 100 in a container at x 1366 ends
			// up at 1466. If no parent has that name, the climb goes on to the root.
			for (vessaui::Object* parent = object->getParent(); parent != nullptr && parent->getName() != "scroll_area";
			     parent = parent->getParent())
			{
				rect.x += parent->getX();
				rect.y += parent->getY();
			}
			return rect;
		};
		struct Piece
		{
			std::string level;
			std::string name;
			mrect rect;
			// True for the marks that sit on a level's button, namely stars and checkmarks, and
			// false for the button and the selector that carry them.
			bool attached;
		};
		std::vector<Piece> pieces;
		for (const content::MapLevel& level : content::mapLevels())
		{
			const std::string& id = level.id;
			pieces.push_back({id, "button_" + id, onMap(menu, "button_" + id), false});
			// The same split by kind as in the table: a bonus level has a selector where a normal
			// one has three stars and a mouse checkmark.
			if (level.bonus)
			{
				pieces.push_back({id, "selector_" + id, onMap(menu, "selector_" + id), false});
			}
			else
			{
				for (int i = 0; i < 3; ++i)
				{
					pieces.push_back(
					    {id, "star_" + std::to_string(i) + "_" + id, onMap(menu, "star_" + std::to_string(i) + "_" + id), true});
				}
				pieces.push_back({id, "checkmark_mouse_" + id, onMap(menu, "checkmark_mouse_" + id), true});
			}
			pieces.push_back({id, "checkmark_task_" + id, onMap(menu, "checkmark_task_" + id), true});
		}
		// A 4:3 window shows 1365 units of the map: a page's last column is never seen. Each restaurant has a
		// page of its own, in map order.
		const auto pageOf = [](const std::string& level)
		{
			// Stays 0 for bertin_restaurant, which is not in the list below because its page is
			// the first.
			float origin = 0.0f;
			for (const auto& [region, page] :
			     {std::pair<const char*, int>{"marisel_restaurant_", 1}, {"tomaso_restaurant_", 2}, {"farmer_market_", 3}})
			{
				// The test is for a prefix. "tomaso_restaurant_4" matches page 2 and gets the
				// origin 2732, so its page covers 2732 up to 4097. Pages start 1366 units apart
				// but are 1365 wide, which leaves out the last column.
				origin = (level.rfind(region, 0) == 0 ? 1366.0f * (float)page : origin);
			}
			return mrect(origin, 0.0f, 1365.0f, 1024.0f);
		};
		// Strict comparisons, so rectangles that merely touch do not meet: one from 0 to 10 and
		// another starting at 10 stand apart.
		auto meet = [](const mrect& a, const mrect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; };
		for (size_t i = 0; i < pieces.size(); ++i)
		{
			const Piece& a = pieces[i];
			const mrect page = pageOf(a.level);
			// A piece may reach the page's edge but not cross it. The bottom is compared with the
			// height alone because each page starts at y 0.
			EXPECT_TRUE(a.rect.x >= page.x && a.rect.y >= page.y && a.rect.x + a.rect.w <= page.x + page.w && a.rect.y + a.rect.h <= page.h)
			    << a.name << " outside its page";
			// Starts after the current piece, so each pair is examined once and no piece is
			// compared with itself.
			for (size_t j = i + 1; j < pieces.size(); ++j)
			{
				const Piece& b = pieces[j];
				// A level's marks stand apart from each other; its button and selector carry them.
				bool ownCarrier = (a.level == b.level && !(a.attached && b.attached));
				// A star may lie on its own level's button, since the button is not attached. Two
				// stars of one level are both attached and must not meet, and neither may pieces
				// of different levels.
				EXPECT_FALSE(!ownCarrier && meet(a.rect, b.rect)) << a.name << " meets " << b.name;
			}
		}
		// The hand-written things on the pages: each restaurant, its name plate, the arrows and buttons at 4:3.
		for (const char* name : {"image_region_bertin_restaurant", "plate_region_bertin_restaurant", "image_region_marisel_restaurant",
		                         "plate_region_marisel_restaurant", "image_region_tomaso_restaurant", "plate_region_tomaso_restaurant",
		                         "image_region_farmer_market", "plate_region_farmer_market"})
		{
			// Measured with the same climb as the pieces but from the scene's dataset. No piece of
			// any level may cover a restaurant or its name plate.
			mrect thing = onMap(map, name);
			for (const Piece& piece : pieces)
			{
				EXPECT_FALSE(meet(thing, piece.rect)) << piece.name << " meets " << name;
			}
		}
		for (const char* name :
		     {"button_arrow_left", "button_arrow_right", "button_back", "button_recipes", "button_achievements", "button_gifts"})
		{
			// The rectangle is used as it stands, without adding its containers, so the overlap is
			// judged as if the map were not scrolled.
			mrect fixed = menu->getObject(name)->getRect();
			for (const Piece& piece : pieces)
			{
				EXPECT_FALSE(meet(fixed, piece.rect)) << piece.name << " under " << name;
			}
		}
	}

	TEST_F(ContentScreens, EveryTextKeyOfTheScreensBetweenLevelsResolvesInBothLanguages)
	{
		this->loadSharedDatasets();
		std::vector<vessaui::Dataset*> loaded;
		for (const auto& pair : betweenLevelScreens())
		{
			// The screens are loaded once, before the languages change. Their keys are then looked
			// up in the texts of each language in turn.
			loaded.push_back(this->load(pair.first));
		}
		int keys = 0;
		for (const char* language : {"en", "de"})
		{
			vessaui::setLocalization(language);
			// Has to follow the change of language, so that the entries looked up below are those
			// of the new one.
			this->texts->reloadTexts();
			for (vessaui::Dataset* dataset : loaded)
			{
				for (const auto& pair : dataset->getObjects())
				{
					// Labels are the objects asked for a key; other classes give an empty one and
					// are skipped together with labels that name no text.
					dstr key =
					    (dynamic_cast<vessaui::LabelBase*>(pair.second) != nullptr ? pair.second->getProperty("text_key") : dstr(""));
					if (key == "")
					{
						continue;
					}
					// Each label counts once per language, so the limit of more than 20 at the end
					// needs at least 11 labels with a key.
					++keys;
					ASSERT_TRUE(key.startsWith("texts.")) << dataset->getName().c_str() << ": " << key.c_str();
					// Cuts off the 6 characters of "texts.", so "texts.LevelNum" with its 14
					// characters leaves the 8 of "LevelNum". The assertion before it makes sure
					// the prefix is there to cut.
					EXPECT_TRUE(this->texts->hasTextEntry(key.subString(6, key.size() - 6)))
					    << language << ": " << dataset->getName().c_str() << "." << pair.first.c_str() << " names " << key.c_str();
				}
			}
		}
		EXPECT_GT(keys, 20);
	}

	TEST_F(ContentScreens, EachScreenBetweenLevelsDrawsItsArtOverTheWholeWindow)
	{
		// Set before the shared datasets load, so that the mode is already in place for their
		// textures.
		vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::OnDemand);
		this->loadSharedDatasets();
		// A strong magenta that stands for "nothing was drawn here". A sampled pixel that still
		// has this exact colour counts as uncovered, so the artwork must not use it at a sampled
		// point.
		const vessa::Color clear(255, 0, 255);
		// The order within a pair is the drawing order: the scene first, then the menu over it.
		const std::vector<std::vector<const char*>> screens = {{"scene/levels", "menu/levels"},
		                                                       {"scene/recipes", "menu/recipes"},
		                                                       {"scene/gifts", "menu/gifts"},
		                                                       {"scene/achievements", "menu/achievements"}};
		for (const std::vector<const char*>& layers : screens)
		{
			SCOPED_TRACE(layers.front());
			// Cleared once per screen and not between its layers, since the menu would otherwise
			// wipe out the scene.
			vessa::renderSystem->clear(clear, false);
			for (const char* name : layers)
			{
				vessaui::Dataset* dataset = this->load(name);
				ASSERT_NE(dataset, nullptr);
				// A step of zero updates the dataset without letting time pass, so the picture
				// shows the screen's starting state.
				dataset->update(0.0f);
				dataset->getRoot()->draw();
			}
			std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
			ASSERT_NE(shot, nullptr);
			// Colours sampled on a grid: the scene's picture fills the window, the menu adds its buttons.
			std::set<std::tuple<int, int, int>> colours;
			int cleared = 0;
			// Samples the middle of each block of 8 by 8 pixels. A window of 1280 by 720 would
			// give 160 by 90, or 14400 samples.
			for (int y = 4; y < shot->height; y += 8)
			{
				for (int x = 4; x < shot->width; x += 8)
				{
					// Four bytes per pixel, matching the RGBA format asked for above. The fourth,
					// alpha, is not compared.
					const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
					colours.insert({p[0], p[1], p[2]});
					cleared += (p[0] == clear.r && p[1] == clear.g && p[2] == clear.b) ? 1 : 0;
				}
			}
			// At least 13 different colours are needed, so a window filled with one flat colour
			// fails even though none of the clear colour is left.
			EXPECT_GT(colours.size(), 12u);
			EXPECT_EQ(cleared, 0);
		}
	}

	TEST_F(ContentScreens, EveryNameTheGamesScreensLookUpResolvesOnTheStagedTree)
	{
		this->loadSharedDatasets();
		// Collected once and walked for both languages, so a text missing in one of them is
		// reported with that language in the trace.
		std::vector<Lookup> lookups = screenLookups();
		for (const char* language : {"en", "de"})
		{
			vessaui::setLocalization(language);
			this->texts->reloadTexts();
			for (const Lookup& lookup : lookups)
			{
				SCOPED_TRACE(std::string(language) + " " + lookup.kind + " " + lookup.name);
				if (lookup.kind == "text")
				{
					// Asked before the text is fetched. The checks after it then catch an entry
					// that exists but is empty or holds the error text.
					ASSERT_TRUE(this->texts->hasTextEntry(lookup.name));
					dstr text = this->texts->getText(lookup.name);
					EXPECT_NE(text, "");
					EXPECT_FALSE(text.contains("ERROR: Text"));
				}
				else if (lookup.kind == "image")
				{
					// Qualified names resolve through any dataset, as the screens ask for them.
					vessaui::BaseImage* image = nullptr;
					EXPECT_NO_THROW(image = this->texts->getImage(lookup.name));
					EXPECT_NE(image, nullptr);
				}
				else if (std::string(language) == "en")
				{
					EXPECT_TRUE(std::filesystem::is_regular_file("data/gui/definitions/normal/" + lookup.name + ".gui"));
				}
			}
		}
		// Warnings are tolerated here, unlike in the test that loads the screens; lines with ERROR
		// are not.
		for (const std::string& line : this->log.lines())
		{
			EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
		}
	}
} // namespace content

namespace olvena::test
{
	namespace
	{
		namespace fs = std::filesystem;

		// The object names of a staged definition, read from its file.
		std::set<std::string> objectNames(const std::string& definition)
		{
			// Uses the full path of the run folder, because the tests below work with a relative
			// "data" folder that they fill themselves.
			std::string text = content::readFile(std::string(OLVENA_RUN_DIR) + "/data/gui/definitions/normal/" + definition + ".gui");
			std::set<std::string> result;
			// Finds a name when it is the first attribute of an element, so <Object name="root">
			// gives "root". The class may contain dots. The names land in a set, so a repeated one
			// appears once.
			static const std::regex name("<[A-Za-z.]+ name=\"([^\"]+)\"");
			for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
			{
				result.insert((*it)[1].str());
			}
			return result;
		}

		// Gives each test a copy of the staged database and maps, so the game's loader reads the
		// same level data that is staged.
		class LevelMapDataTest : public GameTest
		{
		protected:
			void SetUp() override
			{
				// The base class prepares the test first, since the relative "data" paths below
				// depend on the working folder.
				GameTest::SetUp();
				for (const char* folder : {"database", "maps"})
				{
					fs::create_directories(fs::path("data") / folder);
					fs::copy(fs::path(OLVENA_RUN_DIR) / "data" / folder, fs::path("data") / folder, fs::copy_options::recursive);
				}
			}
		};
	} // namespace

	TEST_F(LevelMapDataTest, TheLevelMapHoldsTheObjectsOfExactlyTheLevelsTheDataDefines)
	{
		// The level lists read below are filled by this, so the test stops if loading fails.
		ASSERT_TRUE(this->loadData());
		// The names of the special levels. Whether a level is a bonus level is decided by
		// membership in this set, not by the x in its name.
		std::set<std::string> special;
		for (kelda::data::Level* level : System::DataManager::getSpecialLevels())
		{
			special.insert(level->name.c_str());
		}
		std::vector<content::MapLevel> defined;
		for (kelda::data::Level* level : this->manager->levels)
		{
			defined.push_back({level->name.c_str(), special.count(level->name.c_str()) > 0});
		}
		ASSERT_FALSE(defined.empty());
		// The table the screens' checks use lays out the same levels.
		ASSERT_EQ(defined.size(), content::mapLevels().size());
		// Compares position by position, which the size check above makes possible. A level in the
		// wrong place fails just like a missing one.
		for (size_t i = 0; i < defined.size(); ++i)
		{
			EXPECT_EQ(defined[i].id, content::mapLevels()[i].id);
			EXPECT_EQ(defined[i].bonus, content::mapLevels()[i].bonus) << defined[i].id;
		}
		const std::set<std::string> menu = objectNames("menu/levels");
		const std::set<std::string> navigation = {"button_arrow_left", "button_arrow_right",  "button_back",
		                                          "button_recipes",    "button_achievements", "button_gifts"};
		std::set<std::string> levelButtons;
		for (const std::string& name : menu)
		{
			// Any button that is neither a level nor in the navigation list would be taken for a
			// level, so a new general button of this menu has to be added to that list.
			if (name.rfind("button_", 0) == 0 && navigation.count(name) == 0)
			{
				// Drops the 7 characters of "button_", so "button_farmer_market_x1" becomes
				// "farmer_market_x1".
				levelButtons.insert(name.substr(7));
			}
		}
		std::set<std::string> ids;
		for (const content::MapLevel& level : defined)
		{
			ids.insert(level.id);
		}
		EXPECT_EQ(levelButtons, ids) << "one button per defined level, no button for a level the data lacks";
		for (const content::MapLevel& level : defined)
		{
			SCOPED_TRACE(level.id);
			// Checks both presence and absence: a bonus level must have its selector and no stars
			// or mouse checkmark, a normal level the reverse.
			EXPECT_EQ(menu.count("selector_" + level.id), level.bonus ? 1u : 0u);
			EXPECT_EQ(menu.count("checkmark_mouse_" + level.id), level.bonus ? 0u : 1u);
			for (int i = 0; i < 3; ++i)
			{
				EXPECT_EQ(menu.count("star_" + std::to_string(i) + "_" + level.id), level.bonus ? 0u : 1u);
			}
		}
		// Paths and checkpoints of the map name defined levels only; the first level needs no path.
		static const std::regex levelObject("path_(.+)|region_(.+)_checkpoint");
		int named = 0;
		for (const std::string& name : objectNames("scene/levels"))
		{
			std::smatch match;
			// The whole name has to match. "path_farmer_market_2" fills the first group with
			// "farmer_market_2"; a name of the form region_..._checkpoint fills the second, and
			// whichever was filled must be a defined level.
			if (std::regex_match(name, match, levelObject))
			{
				++named;
				EXPECT_EQ(ids.count(match[1].matched ? match[1].str() : match[2].str()), 1u) << name;
				EXPECT_NE(name, "path_bertin_restaurant_1");
			}
		}
		// A trail to each level but the first, and no flag: a finished level says so on its button alone.
		EXPECT_EQ(named, (int)defined.size() - 1);
	}
} // namespace olvena::test
