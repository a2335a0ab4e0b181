#include "Scene/Game.h"

#include <algorithm>

#include "Menu/Game/Dynamic.h"
#include "Menu/Game/Finish.h"
#include "Menu/Game/Gui.h"
#include "Menu/Game/Message.h"
#include "System/DataManager.h"
#include "System/Global.h"
#include "bindra/Utility.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "tarvos/Variable.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"

namespace Scene
{
	namespace
	{
		// A Bool variable of the game state that exists and is true.
		bool isSet(tarvos::Variable* variable)
		{
			bool value = false;
			return (variable != nullptr && variable->getBool(value, true) && value);
		}
	} // namespace

	Game::Game() : kelda::scene::Game("scene/game", "")
	{
		this->mainObjectName = "main";
		this->mapLayersObjectName = "map_layers";
		this->overlaysObjectName = "overlays";
		this->tutorialFilterEnabled = true;
		// The level in progress is not saved here; only the profile is.
		this->savingEnabled = false;
	}

	Game::~Game() = default;

	int Game::defaultMoodFor(const dstr& difficulty)
	{
		return (difficulty == "Easy" ? easyMood : normalMood);
	}

	vantor::menu::Base* Game::_createMessageMenu()
	{
		auto* menu = new Menu::Game::Message(this);
		this->menus.add(menu);
		return menu;
	}

	vantor::menu::Base* Game::_createDynamicMenu()
	{
		auto* menu = new Menu::Game::Dynamic(this);
		this->menus.add(menu);
		return menu;
	}

	vantor::menu::Base* Game::_createGuiMenu()
	{
		auto* menu = new Menu::Game::Gui(this);
		this->menus.add(menu);
		return menu;
	}

	vantor::menu::Base* Game::_createFinishMenu()
	{
		auto* menu = new Menu::Game::Finish(this);
		this->menus.add(menu);
		return menu;
	}

	vantor::Context* Game::_createPauseMenu()
	{
		auto* menu = new Menu::Game::Pause(this);
		this->menus.add(menu);
		return menu;
	}

	void Game::setup()
	{
		int mood = defaultMoodFor(ludra::profile != nullptr ? ludra::profile->get("Difficulty") : dstr(""));
		kelda::game::Customer::defaultMood = mood;
		try
		{
			bindra::executeString(dorvik::format("%s.default_mood = %d", "kelda.game.Customer", mood));
		}
		catch (const dorvik::_Exception& e)
		{
			dorvik::Log::error(System::logTag, e.getMessage());
		}
		kelda::scene::Game::setup();
		kelda::GameState* state = kelda::currentGameState();
		if (state != nullptr && state->level != nullptr && this->dataset->hasObject("label_restaurant_opened"))
		{
			this->dataset->getObject<vessaui::LabelBase>("label_restaurant_opened")
			    ->setTextKey("texts.LevelStart_" + state->level->mapName);
		}
	}

	void Game::_registerButtons()
	{
		kelda::scene::Game::_registerButtons();
		if (this->guiMenu != nullptr && this->guiMenu->getDataset() != nullptr)
		{
			this->registerButton(this->guiMenu->getDataset()->getObject("bottom_button_pause"),
			                     [this](tarvos::scene::Map*, vessaui::Object* object) { return this->_onPauseClicked(object); });
		}
	}

	bool Game::_onPauseClicked(vessaui::Object*)
	{
		if (tarvos::gameState != nullptr && !tarvos::gameState->finished && this->pauseMenu != nullptr)
		{
			this->pauseMenu->show();
		}
		return true;
	}

	void Game::_showBanner(const dstr& name, bool fadeIn)
	{
		vessaui::Object* banner = this->dataset->getObject(name);
		banner->setVisible(true);
		if (fadeIn)
		{
			banner->setAlpha(0);
			banner->fadeAlpha(255, 2.0f);
		}
		banner->fadeAlphaQueue(2.0f, 1.5f);
	}

	void Game::_onLevelStarted(bool atSetup)
	{
		if (isInterpreterBusy())
		{
			return;
		}
		this->_showBanner("image_restaurant_opened", !atSetup);
		if (sonra::manager != nullptr)
		{
			sonra::manager->play("bumper_happy", 0.0f, false, 1.0f);
		}
	}

	void Game::_applyTaskBonus()
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || state->level == nullptr || state->levelFailed)
		{
			return;
		}
		tarvos::Variable* completed = state->getVariable("task_completed");
		tarvos::Variable* failed = state->getVariable("task_failed");
		if (completed == nullptr || failed == nullptr || isSet(completed) || isSet(failed))
		{
			return;
		}
		if (!isSet(state->getVariable("task_default_completed_on_finish")))
		{
			return;
		}
		completed->setBool(true);
		if (System::DataManager::getRegularLevels().has(state->level))
		{
			state->score += taskBonus;
		}
	}

	void Game::_onTimeUp()
	{
		this->_applyTaskBonus();
		vessaui::Object* closed = this->dataset->getObject("image_restaurant_closed");
		closed->setAlpha(0);
		this->_showBanner("image_restaurant_closed", true);
		if (sonra::manager != nullptr)
		{
			sonra::manager->play("day_end", 0.0f, false, 1.0f);
		}
	}

	void Game::onFocusChanged(bool focused)
	{
		auto* pause = dynamic_cast<vantor::menu::Base*>(this->pauseMenu);
		kelda::GameState* state = kelda::currentGameState();
		vantor::SceneManager* scenes = vantor::sceneManager;
		vantor::TransitionManager* transition = vantor::transitionManager;
		// Only a working day in progress pauses: not a cut-scene, a switch or an open panel.
		bool working = (state != nullptr && state->levelStarted && !state->finished && !state->isInterpreterRunning());
		bool switching = (scenes == nullptr || scenes->getScene() != this || scenes->settingUpScene || scenes->isLoadingThreadRunning());
		bool transitioning = (transition != nullptr && (transition->activated || transition->running));
		if (!focused && working && !switching && !transitioning && pause != nullptr && !pause->isVisible() &&
		    !pause->isVisibilityAnimated() && this->modalMenu == nullptr)
		{
			pause->instantShow();
		}
		kelda::scene::Game::onFocusChanged(focused);
	}

	void Game::finishLevelNow()
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr)
		{
			return;
		}
		state->time = 10000.0;
		state->levelFailed = false;
		if (state->level != nullptr && state->level->scores.size() > 0)
		{
			state->score = std::max(state->score, (int)state->level->scores[0]);
		}
		if (this->guiMenu != nullptr)
		{
			this->guiMenu->hide();
		}
		this->_onTimeUp();
		this->_onLevelFinished();
	}
} // namespace Scene
