#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "System/DataManager.h"
#include "System/Game.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"

// The texts the game's code puts into labels of the GUI definitions at run time, composed from the
// loaded data the way the screens compose them (the function named beside each rule). The text-fit
// check lays them out in their labels; the name check looks their keys up.
namespace content
{
	struct ShownText
	{
		std::string dataset;
		std::string object;
		// The text key the code sets; empty when it sets a plain text.
		std::string key;
		// The plain text the code sets when there is no key.
		std::string text;
		// How a plain text is named in findings: what it stands for, "#" in front.
		std::string what;

		std::string name() const { return this->key != "" ? this->key : this->what; }
	};

	// Labels whose box the code fits to the text, or whose font the code replaces.
	struct CodeLaidLabel
	{
		std::string dataset;
		std::string object;
		// The code sets the box's height from the text's (Menu::HowToPlay::refresh, Menu::Recipes::_fitPage,
		// Scene::Credits::createDataset, tarvos::menu::overlay::LuaError).
		bool heightFollowsText;
		// The font the code falls back to when the text renderer lacks the label's own (Scene::Credits).
		std::string fallbackFont;
	};

	inline const std::vector<CodeLaidLabel>& codeLaidLabels()
	{
		static const std::vector<CodeLaidLabel> table = []
		{
			std::vector<CodeLaidLabel> result = {{"scene/credits", "credits_text", true, "default"},
			                                     {"menu/recipes", "label_ingredients_dynamic", true, ""},
			                                     {"menu/recipes", "label_directions_dynamic", true, ""},
			                                     {"menu/overlay/lua_error", "label_text", true, ""}};
			for (int i = 0; i < 10; ++i)
			{
				result.push_back({"menu/how_to_play", "label_how_to_play_" + std::to_string(i), true, ""});
			}
			// A speech bubble grows to its text (kelda::menu::game::Message::_layoutWindow).
			result.push_back({"menu/game/message", "label_message_0", true, ""});
			return result;
		}();
		return table;
	}

	inline const CodeLaidLabel* findCodeLaidLabel(const std::string& dataset, const std::string& object)
	{
		for (const CodeLaidLabel& label : codeLaidLabels())
		{
			if (dataset == label.dataset && object == label.object)
			{
				return &label;
			}
		}
		return nullptr;
	}

	// The longest profile name the name entry takes (its max_length), as a player might type it.
	inline const char* longestPlayerName()
	{
		return "Maximilian Meyer";
	}

	namespace detail
	{
		inline bool isRegular(const kelda::data::Level* level)
		{
			// The data manager's rule: more than two score thresholds make a level regular.
			return level->scores.size() > 2;
		}

		inline std::string levelNumberKey(System::DataManager* data, const kelda::data::Level* level)
		{
			// Menu::PlayLevel::refresh, Menu::Game::Pause and Menu::Game::Shop::_getLevelNumberTextKey.
			const int number = data->levelNumbers.tryGet(level->name, 0);
			return std::string(isRegular(level) ? "{%f} texts.LevelNum {" : "{%f} texts.BonusNum {") + std::to_string(number) + "}";
		}

		inline std::string str(const dstr& text)
		{
			return std::string(text.c_str());
		}

		// What a restaurant's shop offers: the upgradables standing on its map and the item sets its
		// stations give (kelda::GameState::_applyProfileToMap), in the definitions' order.
		inline std::vector<kelda::data::Upgradable*> upgradablesOn(System::DataManager* data, const std::string& mapName)
		{
			std::vector<kelda::data::Upgradable*> result;
			auto* map = dynamic_cast<kelda::game::Map*>(data->findMap(mapName.c_str()));
			for (kelda::data::Upgradable* upgradable : data->upgradables)
			{
				for (tarvos::game::MapObject* object : map != nullptr ? map->mapObjects : darray<tarvos::game::MapObject*>())
				{
					auto* placed = dynamic_cast<kelda::game::Upgradable*>(object);
					if (placed != nullptr && placed->dataName == upgradable->name)
					{
						result.push_back(upgradable);
						break;
					}
				}
			}
			return result;
		}

		inline std::vector<kelda::data::ItemSet*> itemSetsOn(System::DataManager* data, const std::string& mapName)
		{
			std::vector<kelda::data::ItemSet*> result;
			auto* map = dynamic_cast<kelda::game::Map*>(data->findMap(mapName.c_str()));
			if (map == nullptr)
			{
				return result;
			}
			kelda::game::Map::ItemSetMapItems mapItems;
			kelda::game::Map::ItemSetGenerators generators;
			map->findItemSets(mapItems, generators);
			for (kelda::data::ItemSet* itemSet : data->itemSets)
			{
				if (mapItems.hasKey(itemSet) || generators.hasKey(itemSet))
				{
					result.push_back(itemSet);
				}
			}
			return result;
		}
	} // namespace detail

	inline std::vector<ShownText> textsTheCodeShows(System::DataManager* data)
	{
		using detail::str;
		std::vector<ShownText> result;
		auto key = [&](const std::string& dataset, const std::string& object, const std::string& textKey) {
			result.push_back({dataset, object, textKey, "", ""});
		};
		auto plain = [&](const std::string& dataset, const std::string& object, const std::string& text, const std::string& what) {
			result.push_back({dataset, object, "", text, "#" + what});
		};

		std::vector<std::string> maps;
		for (kelda::data::Level* level : data->levels)
		{
			const std::string id = str(level->name);
			if (std::find(maps.begin(), maps.end(), str(level->mapName)) == maps.end())
			{
				maps.push_back(str(level->mapName));
			}
			const std::string number = detail::levelNumberKey(data, level);
			// The start panel (Menu::PlayLevel::refresh): number, title, task, the thresholds of its three marks
			// and the best score, at least the top threshold for a player who earned every star.
			key("menu/play_level", "label_level_num", number);
			key("menu/play_level", "label_task_title", "texts.LevelTitle_" + id);
			key("menu/play_level", "label_task_description", "texts.TaskDescription_" + id);
			for (int i = 0; i < level->scores.size() && i < 3; ++i)
			{
				plain("menu/play_level", "label_score_star_" + std::to_string(i), std::to_string(level->scores[i]),
				      id + ".scores[" + std::to_string(i) + "]");
			}
			const int top = (level->scores.size() > 0 ? level->scores[level->scores.size() - 1] : 0);
			// The score bars end at the top threshold and a third more (Menu::Game::Finish::createDataset).
			const std::string best = std::to_string((int)((double)top * 1.3));
			plain("menu/play_level", "value_score", best, id + ".bestScore");
			// The pause menu (Menu::Game::Pause::levelNumberKey) and the shop's bar (Menu::Game::Shop).
			key("menu/game/pause", "label_level_number", number);
			key("menu/game/shop", "bottom_label_level_num", number);
			// The HUD's score bar (Menu::Game::Gui: one label per mark, four marks) and its score.
			for (int i = 0; i < level->scores.size() && i < 4; ++i)
			{
				plain("menu/game/gui", "bottom_label_score_star_" + std::to_string(i), std::to_string(level->scores[i]),
				      id + ".scores[" + std::to_string(i) + "]");
			}
			plain("menu/game/gui", "bottom_label_score", best, id + ".bestScore");
			// The results (Menu::Game::Finish: one label per mark, four marks; the counted score).
			for (int i = 0; i < level->scores.size() && i < 4; ++i)
			{
				plain("menu/game/finish", "label_score_star_" + std::to_string(i), std::to_string(level->scores[i]),
				      id + ".scores[" + std::to_string(i) + "]");
			}
			plain("menu/game/finish", "value_score", best, id + ".bestScore");
			// The results' task row (Menu::Game::Finish::refresh).
			key("menu/game/finish", "label_task", "texts.TaskDescription_" + id);
		}
		// The start panel's slots once their task is done and their mouse found (Menu::PlayLevel::refresh).
		key("menu/play_level", "label_task", "texts.ScoreAnimationTask");
		key("menu/play_level", "label_mouse", "texts.ScoreAnimationMouse");
		key("menu/game/finish", "label_completed", "texts.LevelWin");
		key("menu/game/finish", "label_completed", "texts.LevelLose");

		for (const std::string& map : maps)
		{
			// The restaurant's name: the shop's bar (Menu::Game::Shop::_getLevelNameTextKey) and the opening
			// banner (Scene::Game::setup).
			key("menu/game/shop", "bottom_label_level_name", "texts.LevelStart_" + map);
			key("scene/game", "label_restaurant_opened", "texts.LevelStart_" + map);
			for (kelda::data::ItemSet* itemSet : detail::itemSetsOn(data, map))
			{
				// The item-set panel (kelda::menu::game::Shop::_refreshSteps, three step slots).
				key("menu/game/shop", "label_item_set", map + ".ItemSet_" + str(itemSet->name));
				key("menu/game/shop", "label_item_set_shadow", map + ".ItemSet_" + str(itemSet->name));
				const darray<kelda::data::ItemSet::UpgradeBoostBase*> steps = itemSet->getUpgradeBoosts();
				for (int i = 0; i < steps.size(); ++i)
				{
					const std::string group = map + ".ItemSetGroup_" + str(steps[i]->name);
					if (i < 3)
					{
						key("menu/game/shop", "label_item_set_group_" + std::to_string(i), group);
					}
					// A step bought in the shop is offered when the level starts (Menu::Game::Shop, the
					// "use new product" dialog with a line per boost) and announced in the HUD
					// (Scene::Game::_showNewProduct).
					key("menu/dialog/use_new_product", "text_dialog_0", group);
					static const char* const boostKeys[] = {"texts.BoostItemProcessingSpeed", "texts.BoostItemOverprocessingSpeed",
					                                        "texts.BoostBonusScore", "texts.BoostCustomerWaitingSpeed"};
					const darray<int> kinds = steps[i]->getBoostTypes();
					for (int k = 0; k < kinds.size() && k < 4; ++k)
					{
						key("menu/dialog/use_new_product", "text_booster_" + std::to_string(k), boostKeys[kinds[k]]);
					}
					key("menu/game/gui", "label_new_product_description", "{%f} texts.InGameUnlocked " + group);
				}
			}
			// The buy dialog offers the next level of an upgradable (kelda::scene::Shop::_offerUpgrade).
			for (kelda::data::Upgradable* upgradable : detail::upgradablesOn(data, map))
			{
				for (int next = 1; next < upgradable->levels.size(); ++next)
				{
					const std::string suffix = str(upgradable->name) + "_level_" + std::to_string(next);
					key("menu/dialog/buy_upgradable", "text_dialog_0", map + ".UpgradableTitle_" + suffix);
					key("menu/dialog/buy_upgradable", "text_dialog_1", map + ".UpgradableDescription_" + suffix);
					key("menu/dialog/buy_upgradable", "text_dialog_2", "{%s} {" + std::to_string(upgradable->levels[next]->price) + "}");
				}
			}
		}

		// The collections: achievements (Menu::Achievements, Menu::Overlay::AchievementUnlocked), gifts
		// (Menu::Gifts) and recipes (Menu::Recipes: one recipe per restaurant of the region list, a locked one
		// of a playable restaurant with the hint that names its level).
		key("menu/achievements", "label_title", "texts.AchievementsTitle");
		for (const dstr& id : data->achievementIds)
		{
			key("menu/achievements", "label_title", "texts.AchievementName_" + str(id));
			key("menu/achievements", "label_achievement_description", "texts.AchievementDescriptionUnlocked_" + str(id));
			key("menu/achievements", "label_achievement_description", "texts.AchievementDescriptionLocked_" + str(id));
			key("menu/overlay/achievement_unlocked", "label_description",
			    "{%f} texts.AchievementUnlocked texts.AchievementName_" + str(id));
		}
		key("menu/gifts", "label_description", "texts.GiftsDescription");
		for (const auto& [gift, price] : data->giftPrices)
		{
			key("menu/gifts", "label_description", "texts.Gift_" + str(gift));
			key("menu/gifts", "label_gift_name", "texts.GiftName_" + str(gift));
			plain("menu/gifts", "label_price", "x " + std::to_string(price), "price of " + str(gift));
		}
		for (const dstr& region : System::regionList.split(","))
		{
			const std::string recipe = "texts.Recipe_" + str(region) + "_10_";
			for (const char* side : {"static", "dynamic"})
			{
				key("menu/recipes", std::string("label_title_") + side, recipe + "0");
				key("menu/recipes", std::string("label_ingredients_") + side, recipe + "1");
				key("menu/recipes", std::string("label_directions_") + side, recipe + "2");
				if (data->findLevel(region + "_10") != nullptr)
				{
					key("menu/recipes", std::string("hint_left_") + side, "{%f} texts.RecipeLocked texts.LevelTitle_" + str(region) + "_10");
				}
			}
		}

		// The front end: the greeting (Menu::Title::makeGreetingKey) and the profile list (Menu::Profiles)
		// with the longest name a player can enter, the difficulty descriptions (Menu::ProfileNewBase::refresh),
		// the settings' volumes and version (Menu::Settings, vantor::menu::Settings), the loading
		// overlay (Menu::Overlay::Loading) and the games of "more games" (Menu::MoreGames::_selectGame).
		const std::string name = longestPlayerName();
		key("menu/title", "label_hello", "{%f} texts.HelloPlayer {[-]" + name + "[/-]}");
		for (int i = 0; i < 7; ++i)
		{
			plain("menu/profiles", "button_select_" + std::to_string(i), name, "longest player name");
		}
		for (const char* difficulty : {"Easy", "Normal", "Hard"})
		{
			key("menu/profile_new", "Difficulty_description", std::string("texts.Description") + difficulty);
			key("menu/profile_new_first", "Difficulty_description", std::string("texts.Description") + difficulty);
		}
		plain("menu/settings", "MusicVolume_value", "100%", "full volume");
		plain("menu/settings", "SoundVolume_value", "100%", "full volume");
		key("menu/settings", "label_version", "{%f} texts.Version {1.4.0.78}");
		key("menu/overlay/loading", "loading_text", "texts.LoadingPleaseWait");
		key("menu/overlay/loading", "loading_text", "texts.ClickToContinue");
		for (int i = 0; i < 11; ++i)
		{
			const std::string prefix = "texts.MoreGames" + std::to_string(i);
			key("menu/more_games", "label_game_title", prefix + "TitleFull");
			key("menu/more_games", "label_game_description", prefix + "Description");
		}

		// Questions and notes in the dialogs, by the screens that ask them.
		for (const char* text : {"texts.WarningNoProfile", "texts.WarningHardSecond", "texts.GiftsNotEnoughDiamonds",
		                         "texts.WarningNameEmpty", "texts.WarningNameTaken", "gui.MessageRestartGame"})
		{
			key("menu/dialog/ok", "text_dialog_0", text);
		}
		for (const char* text : {"texts.WarningDeletingProfile", "texts.YesNoRestartLevel", "texts.YesNoExitLevel"})
		{
			key("menu/dialog/yes_no", "text_dialog_0", text);
		}
		key("menu/dialog/difficulty_hard_warning", "text_dialog_0", "texts.WarningHardDescription");
		// What the player is told about the files kept for them (System::fileNoticeTextKey), with a
		// per-user folder of a usual length.
		const std::string folder = "{[-]/home/player/.local/share/Korvanta Games/Olvena Kitchen/player[/-]}";
		key("menu/dialog/ok", "text_dialog_0", "texts.ProgressOlderCopyLoaded");
		key("menu/dialog/ok", "text_dialog_0", "{%f} texts.ProgressKeptAside " + folder);
		key("menu/dialog/ok", "text_dialog_0", "{%f} texts.ProgressNotSaved " + folder);
		return result;
	}
} // namespace content
