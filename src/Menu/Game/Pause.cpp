/*
 * Builds the pause panel over a running level and turns its buttons into actions. createDataset
 * writes the level number and settles which objects are visible before the column is fitted; the
 * bound handlers then open a child menu, change the shared game state or ask a yes/no question.
 * Restart and exit do not act in their handlers: the dialog's answer arrives in onDialogResult,
 * which tells the two apart by the context string. The score cheats change the state first and
 * then refresh the HUD and the panel, so both read the new score.
 */
#include "Menu/Game/Pause.h"

#include "Menu/HowToPlay.h"
#include "Menu/MoreGames.h"
#include "Menu/PanelColumn.h"
#include "Menu/Settings.h"
#include "Menu/Title.h"
#include "System/CheatProfile.h"
#include "System/DataManager.h"
#include "System/Game.h"
#include "bindra/Utility.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "dorvik/Stream.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "tarvos/Variable.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/Platform.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"

namespace Menu::Game
{
	const dstr Pause::likeUrl = "https://www.facebook.com/olvenakitchen";
	// The guard leaves a task alone that is already completed or failed, so a second press, or the
	// opposite cheat afterwards, does not change its outcome.
	const dstr Pause::completeTaskLua = "if not tasks.isCompleted() and not tasks.isFailed() then tasks.complete() end";
	const dstr Pause::failTaskLua = "if not tasks.isCompleted() and not tasks.isFailed() then tasks.fail() end";

	Pause::Pause(vantor::Context* owner) : Bound<kelda::menu::game::Pause>(owner, "menu/game/pause")
	{
		this->always_modal = true;
		// The level starts with the panel off screen; it slides in when asked for.
		this->visible_on_setup = false;
		this->use_show_animation = true;
		this->use_hide_animation = true;
		// Confirm and cancel both name the continue button, so neither of them leads to leaving or
		// restarting the level.
		this->confirmButtonName = "button_continue";
		this->cancelButtonName = "button_continue";
	}

	Pause::~Pause() = default;

	// The typed pointers are kept beside the menus list because the button handlers call show() on
	// them directly.
	void Pause::_createMenus()
	{
		this->howToPlay = new HowToPlay(this);
		this->moreGames = new MoreGames(this);
		this->settings = new Settings(this);
		this->menus.add(this->howToPlay);
		this->menus.add(this->moreGames);
		this->menus.add(this->settings);
	}

	// Number 12 with four thresholds gives "{%f} texts.LevelNum {12}"; with two thresholds the
	// same number goes into texts.BonusNum.
	dstr Pause::levelNumberKey(int number, int thresholdCount)
	{
		if (thresholdCount >= 3)
		{
			return "{%f} texts.LevelNum {" + dstr(number) + "}";
		}
		return "{%f} texts.BonusNum {" + dstr(number) + "}";
	}

	// Takes off 100 but stops at zero: 250 becomes 150, while 100 and 40 both become 0.
	int Pause::lowerScore(int score)
	{
		return (score - 100 > 0 ? score - 100 : 0);
	}

	// Catches only dorvik exceptions, such as one raised by a faulty script; another type would
	// pass through to the button handler that called this.
	void Pause::runTaskCheat(const dstr& lua)
	{
		try
		{
			dorvik::Stream stream(lua.c_str(), lua.size());
			bindra::executeStream(stream, "", "");
		}
		catch (const dorvik::_Exception& e)
		{
			dorvik::Log::error(System::logTag, e.getMessage());
		}
	}

	// The base call has to come first, since the lines after it look their objects up in
	// this->dataset. Without a game state, number and thresholds stay 0 and the label gets the
	// bonus text with number 0.
	vessaui::Object* Pause::createDataset()
	{
		vessaui::Object* root = Bound<kelda::menu::game::Pause>::createDataset();
		kelda::GameState* state = kelda::currentGameState();
		int number = 0;
		int thresholds = 0;
		if (state != nullptr)
		{
			System::DataManager* data = System::getDataManager();
			// The key is tested before it is read, so a level without an entry keeps number 0.
			if (data != nullptr && data->levelNumbers.hasKey(state->levelName))
			{
				number = data->levelNumbers[state->levelName];
			}
			if (state->level != nullptr)
			{
				thresholds = state->level->scores.size();
			}
		}
		this->dataset->getObject<vessaui::LabelBase>("label_level_number")->setTextKey(levelNumberKey(number, thresholds));
		this->dataset->getObject("cheats")->setVisible(System::isCheatProfile());
		if (isSystemKeyOff("MoreGamesEnabled"))
		{
			this->dataset->getObject("button_more_games")->setVisible(false);
		}
		if (isSystemKeyOff("FbLikeEnabled"))
		{
			if (vessaui::Object* like = this->_getLikeButton())
			{
				like->setVisible(false);
			}
		}
		// The like button's row goes with it.
		vessaui::Object* like = this->_getLikeButton();
		if (like != nullptr && this->dataset->hasObject("container_social_like"))
		{
			this->dataset->getObject("container_social_like")->setVisible(like->isVisible());
		}
		// Comes after the visibility changes above, so the rows are already in their final state
		// when the column is fitted.
		PanelColumn::fit(*this->dataset,
		                 {{"button_continue", 0.0f}, {"button_restart_level", 12.0f}, {"button_settings", 12.0f},
		                  {"button_how_to_play", 12.0f}, {"button_more_games", 12.0f}, {"button_exit_level", 12.0f},
		                  {"container_social_like", 20.0f}},
		                 130.0f, 30.0f);
		return root;
	}

	void Pause::_registerButtons()
	{
		Bound<kelda::menu::game::Pause>::_registerButtons();
		_bindButton("button_continue",
		            [this](vessaui::Object*)
		            {
			            this->hide();
			            return true;
		            });
		_bindButton("button_settings",
		            [this](vessaui::Object*)
		            {
			            this->settings->show();
			            return true;
		            });
		_bindButton("button_how_to_play",
		            [this](vessaui::Object*)
		            {
			            this->howToPlay->show();
			            return true;
		            });
		_bindButton("button_more_games",
		            [this](vessaui::Object*)
		            {
			            this->moreGames->show();
			            return true;
		            });
		_bindButton("button_restart_level",
		            [this](vessaui::Object*)
		            {
			            // The last argument comes back as inputContext in onDialogResult and is
			            // compared there as a whole string, so the two places must change
			            // together. The same holds for the exit question.
			            vantor::sceneManager->showDialog("menu/dialog/yes_no", this, this, "texts.YesNoRestartLevel", "Menu:RestartLevel");
			            return true;
		            });
		_bindButton("button_exit_level",
		            [this](vessaui::Object*)
		            {
			            vantor::sceneManager->showDialog("menu/dialog/yes_no", this, this, "texts.YesNoExitLevel", "Menu:ExitLevel");
			            return true;
		            });
		_bindObject(this->_getLikeButton(),
		            [](vessaui::Object*)
		            {
			            vessa::openUrl(likeUrl);
			            return true;
		            });
		_bindButton("button_cheat_score_plus",
		            [this](vessaui::Object*)
		            {
			            if (kelda::GameState* state = kelda::currentGameState())
			            {
				            state->score += 100;
			            }
			            this->_updateHud();
			            this->refresh();
			            return true;
		            });
		_bindButton("button_cheat_score_minus",
		            [this](vessaui::Object*)
		            {
			            if (kelda::GameState* state = kelda::currentGameState())
			            {
				            state->score = lowerScore(state->score);
			            }
			            this->_updateHud();
			            this->refresh();
			            return true;
		            });
		_bindButton("button_cheat_find_mouse",
		            [](vessaui::Object*)
		            {
			            kelda::GameState* state = kelda::currentGameState();
			            if (state != nullptr)
			            {
				            tarvos::Variable* variable = state->getVariable("mouse_found");
				            // The variable is created on the first press if the level has not
				            // defined it; later presses find it and only set it again.
				            if (variable == nullptr)
				            {
					            variable = new tarvos::Variable("mouse_found", tarvos::Variable::Type::Bool);
					            state->addVariable(variable);
				            }
				            variable->setBool(true);
			            }
			            return true;
		            });
		_bindButton("button_cheat_win",
		            [this](vessaui::Object*)
		            {
			            // The owner is reached through the LevelFinisher interface, so this menu
			            // need not know the scene class. An owner that does not implement it gives
			            // null, and the press then only hides the panel.
			            if (auto* finisher = dynamic_cast<LevelFinisher*>(this->owner))
			            {
				            finisher->finishLevelNow();
			            }
			            this->hide();
			            return true;
		            });
		_bindButton("button_cheat_lose",
		            [this](vessaui::Object*)
		            {
			            if (kelda::GameState* state = kelda::currentGameState())
			            {
				            // Only sets the flag; the menu itself does not end the level, it just
				            // gets out of the way.
				            state->levelFailed = true;
			            }
			            this->hide();
			            return true;
		            });
		_bindButton("button_cheat_complete_task",
		            [](vessaui::Object*)
		            {
			            runTaskCheat(completeTaskLua);
			            return true;
		            });
		_bindButton("button_cheat_fail_task",
		            [](vessaui::Object*)
		            {
			            runTaskCheat(failTaskLua);
			            return true;
		            });
	}

	// The names are tried in order, so a layout holding both yields button_facebook_like. The
	// dataset must exist already, which is why createDataset asks only after its base call.
	vessaui::Object* Pause::_getLikeButton()
	{
		// The pack's layout names it for no network in particular.
		for (const char* name : {"button_facebook_like", "button_social_like"})
		{
			if (this->dataset->hasObject(name))
			{
				return this->dataset->getObject(name);
			}
		}
		return nullptr;
	}

	// The HUD is a sibling menu, found by name through the owner; without an owner or a HUD the
	// call does nothing.
	void Pause::_updateHud()
	{
		vantor::Context* hud = (this->owner != nullptr ? this->owner->getMenu("menu/game/gui") : nullptr);
		if (hud != nullptr)
		{
			hud->update();
		}
	}

	// Only button 0 of the yes/no dialog acts. Another button, dialog or context string leaves the
	// level as it is.
	void Pause::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dorvik::Log::debugf(vantor::logTag, "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex,
		                    inputContext.c_str());
		if (dialogName != "menu/dialog/yes_no" || buttonIndex != 0)
		{
			return;
		}
		if (inputContext == "Menu:RestartLevel")
		{
			this->_restartLevel();
		}
		else if (inputContext == "Menu:ExitLevel")
		{
			this->_quitLevel();
		}
	}

	// Restarting goes back to the shop scene, not straight into the level. Sounds are stopped and
	// levelRestarted is set before the switch, so the flag is already in the game state when the
	// change of scene is requested.
	void Pause::_restartLevel()
	{
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->stopPlaylists(0.25f);
		}
		// The braces matter: the lock is released at the end of this block, before the scene
		// switch.
		if (sonra::manager != nullptr)
		{
			// Stopping players wants the audio lock held.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			sonra::manager->stopAll(0.25f);
		}
		if (kelda::GameState* state = kelda::currentGameState())
		{
			state->levelRestarted = true;
		}
		vantor::sceneManager->switchScene("Scene::Shop");
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
	}

	// Unlike a restart, leaving neither stops the sounds here nor sets levelRestarted.
	void Pause::_quitLevel()
	{
		vantor::sceneManager->switchScene("Scene::Levels");
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
	}
} // namespace Menu::Game
