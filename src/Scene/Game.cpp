/*
 * Plays one level from set-up to written results on top of the kelda scene. While it runs,
 * _updateGame counts customer statistics, _updateMenus brings up the opening banner and product
 * announcements, and _update fits the map, ducks the music and drops late messages. _onTimeUp sets
 * dayOver, settles the task bonus and starts the closing banner; _onLevelFinished holds back while
 * that banner shows, then lets the base finish and calls _writeLevelEnd. Lasting results go
 * through ludra::profile, whose lists are compared before and after the base has finished the
 * level.
 */
#include "Scene/Game.h"

#include <algorithm>

#include "Menu/Game/Dynamic.h"
#include "Menu/Game/Finish.h"
#include "Menu/Game/Gui.h"
#include "Menu/Game/Message.h"
#include "Scene/MapView.h"
#include "System/Achievements.h"
#include "System/DataManager.h"
#include "System/DeviceSize.h"
#include "System/Game.h"
#include "System/TempState.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "kelda/observer/Customer.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "ludra/pather/Path.h"
#include "sonra/AudioManager.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "sonra/sonra.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TempState.h"
#include "tarvos/Variable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Transition.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"

namespace Scene
{
	namespace
	{
		// A Bool variable of the game state that exists and is true.
		bool isSet(tarvos::Variable* variable)
		{
			// A null pointer, a variable that getBool cannot read as Bool and a false one all give
			// false, so callers may pass the result of getVariable unchecked.
			bool value = false;
			return (variable != nullptr && variable->getBool(value, true) && value);
		}

		const dstr achievementCheck = "achievement_check";

		// The mood hearts over a guest who orders: five of the 24-unit heart, wider than a one-dish bubble.
		const float heartRowWidth = 5.0f * 24.0f;

		void appendOnce(const dstr& key, const dstr& value)
		{
			// The list is changed as a local array and written back with setArray. A value already
			// present leaves the profile alone, so winning the same level again adds no duplicate.
			darray<dstr> values = ludra::profile->getArray(key);
			if (!values.has(value))
			{
				values.add(value);
				ludra::profile->setArray(key, values);
			}
		}

		bool animating(vessaui::Object* object)
		{
			// An animation still waiting to start counts as well; otherwise a banner between its
			// fade-in and its delayed fade-out would look finished.
			return (object->isAnimated() || object->isWaitingAnimation());
		}
	} // namespace

	Game::Game() : kelda::scene::Game("scene/game", "")
	{
		this->mainObjectName = "main";
		this->mapLayersObjectName = "map_layers";
		this->overlaysObjectName = "overlays";
		this->tutorialFilterEnabled = true;
		// The level in progress is saved (after set-up, every 15 s, when the scene ends or loses the focus),
		// so a program that is killed takes it up again from the level map.
		this->savingEnabled = true;
	}

	Game::~Game()
	{
		vantor::SceneManager* scenes = vantor::sceneManager;
		kelda::GameState* state = kelda::currentGameState();
		if (scenes != nullptr && (System::isLowMemory() || System::isTinyDisplay()))
		{
			// The datasets are deactivated before the low memory event is raised, so that the
			// handler runs when they are no longer held active.
			if (state != nullptr && state->getMap() != nullptr)
			{
				scenes->deactivateDataset(state->getMap()->name);
			}
			scenes->deactivateDataset("game");
			if (vessa::window != nullptr)
			{
				vessa::window->handleLowMemoryWarningEvent();
			}
		}
		// Left for another screen (the map, the shop of a restart): the level is over and its save goes.
		// A map switch comes back to this scene, and quitting the program keeps the save to resume.
		vantor::scene::Base* next = (scenes != nullptr ? scenes->getNextScene() : nullptr);
		if (next != nullptr && dynamic_cast<Game*>(next) == nullptr && ludra::saveManager != nullptr && ludra::profile != nullptr)
		{
			ludra::SaveManager::deleteGame();
		}
		if (state != nullptr && state->levelRestarted)
		{
			if (state->getMap() != nullptr && bindra::L != nullptr)
			{
				// The next set-up runs the map's scripts in a clean environment.
				bindra::clearEnvironment(state->getMap()->getLuaName());
			}
			// The name is copied before _clear and put back after it, so that the emptied state
			// still knows which level to start again.
			dstr level = state->levelName;
			state->_clear();
			state->levelName = level;
		}
	}

	void Game::applyDefaultMood(const dstr& difficulty)
	{
		int mood = defaultMoodFor(difficulty);
		kelda::game::Customer::defaultMood = mood;
		// The scripts read the same value.
		try
		{
			// For "Easy" this runs "kelda.game.Customer.default_mood = 5". A script error is
			// logged and goes no further, so the C++ value set above holds even when the scripts'
			// copy could not be written.
			bindra::executeString(dorvik::format("%s.default_mood = %d", "kelda.game.Customer", mood));
		}
		catch (const dorvik::_Exception& e)
		{
			dorvik::Log::error(System::logTag, e.getMessage());
		}
	}

	int Game::defaultMoodFor(const dstr& difficulty)
	{
		// Every other name gives the normal mood: the empty string that setup passes without a
		// profile, and also a different spelling such as "easy".
		return (difficulty == "Easy" ? easyMood : normalMood);
	}

	// Like the four factories after it, this both adds the new menu to this->menus and returns it
	// to the caller.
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
		// The mood is set ahead of the base set-up, so that customers and scripts started during
		// it already find the right default.
		applyDefaultMood(ludra::profile != nullptr ? ludra::profile->get("Difficulty") : dstr(""));
		kelda::scene::Game::setup();
		kelda::GameState* state = kelda::currentGameState();
		if (state != nullptr && state->level != nullptr && this->dataset->hasObject("label_restaurant_opened"))
		{
			// The opening text belongs to the map, not to the single level: levels that share a
			// mapName share the key.
			this->dataset->getObject<vessaui::LabelBase>("label_restaurant_opened")
			    ->setTextKey("texts.LevelStart_" + state->level->mapName);
		}
	}

	void Game::_registerButtons()
	{
		kelda::scene::Game::_registerButtons();
		// The pause button lives in the HUD's dataset, not in the scene's own, so there is nothing
		// to register without a GUI menu.
		if (this->guiMenu != nullptr && this->guiMenu->getDataset() != nullptr)
		{
			vessaui::Object* pause = this->guiMenu->getDataset()->getObject("bottom_button_pause");
			this->registerButton(pause, [this](tarvos::scene::Map*, vessaui::Object* object) { return this->_onPauseClicked(object); });
			// A lesson in progress never locks the player in the level.
			this->tutorialExemptButtons.add(pause);
		}
	}

	// Returns true whether or not the menu opened. Once the state is finished a click has no
	// effect, so the pause menu cannot come up over the results.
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
			// Starting from alpha 0 lets the fade-in run its whole way. Without fadeIn the banner
			// keeps the alpha it has and only the queued fade-out below changes it.
			banner->setAlpha(0);
			banner->fadeAlpha(255, 2.0f);
		}
		banner->fadeAlphaQueue(2.0f, 1.5f);
	}

	void Game::_onLevelStarted(bool atSetup)
	{
		// A request made while the interpreter is busy is dropped, not postponed: openingBanner
		// keeps its value, and the banner needs another call of this method later.
		if (isInterpreterBusy())
		{
			return;
		}
		this->openingBanner = (atSetup ? OpeningBanner::AtSetup : OpeningBanner::Due);
		this->_showOpeningBannerOnceUncovered();
	}

	// Called when the banner is requested and again from every _updateMenus, so a banner held back
	// by a transition appears at the first update that finds the scene uncovered.
	void Game::_showOpeningBannerOnceUncovered()
	{
		if (this->openingBanner == OpeningBanner::Shown)
		{
			return;
		}
		// Behind the way into the level (the switch and the cover's fade after it) the player would see
		// neither the banner nor its fade.
		vantor::TransitionManager* transition = vantor::transitionManager;
		vantor::menu::Transition* cover = (transition != nullptr ? transition->getTransition() : nullptr);
		// The cover can still be fading when the manager is neither activated nor running, so its
		// root's animation is tested separately.
		const bool fading = (cover != nullptr && cover->getRoot() != nullptr && cover->isVisible() && cover->getRoot()->isAnimated());
		if (transition != nullptr && (transition->activated || transition->running || fading))
		{
			this->openingBannerWaited = true;
			return;
		}
		// A banner asked for at set-up appears at full strength only if it never had to wait. One
		// that waited fades in like a Due one, since the player is already looking at the scene by
		// then.
		this->_showBanner("image_restaurant_opened", this->openingBanner == OpeningBanner::Due || this->openingBannerWaited);
		// From here on the calls from _updateMenus return at the top, so banner and sound come
		// once per request.
		this->openingBanner = OpeningBanner::Shown;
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
		// Both variables must exist and both must still be false. A task that a script has already
		// decided, either way, is left as it is and earns no second bonus.
		if (completed == nullptr || failed == nullptr || isSet(completed) || isSet(failed))
		{
			return;
		}
		// Without this flag the task stays undecided here, and _writeLevelEnd marks it as failed
		// later.
		if (!isSet(state->getVariable("task_default_completed_on_finish")))
		{
			return;
		}
		completed->setBool(true);
		// Only regular levels earn points: a score of 1500 becomes 1700. On other levels the task
		// is completed without changing the score. The animation needs a player on the map, the
		// score does not.
		if (System::DataManager::getRegularLevels().has(state->level))
		{
			state->score += taskBonus;
			kelda::TempState* temp = kelda::currentTempState();
			auto* map = dynamic_cast<kelda::game::Map*>(state->getMap());
			if (temp != nullptr && map != nullptr && map->player != nullptr)
			{
				temp->addScoreAnimation(kelda::TempState::ScoreAnimation(map->player, taskBonus, "task"));
			}
		}
	}

	void Game::_onTimeUp()
	{
		// Set first, because _update drops speech bubbles from now on for as long as this is true.
		this->dayOver = true;
		this->_dropMessages();
		// The bonus has to be in the score before _onLevelFinished hands the level to the base.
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
		// A missing scene manager counts as switching, so that no pause menu opens when the
		// current scene cannot be determined.
		bool switching = (scenes == nullptr || scenes->getScene() != this || scenes->settingUpScene || scenes->isLoadingThreadRunning());
		bool transitioning = (transition != nullptr && (transition->activated || transition->running));
		// The menu must be fully closed: one that is visible or still sliding in or out is left
		// alone, and so is the scene while another modal menu is open.
		if (!focused && working && !switching && !transitioning && pause != nullptr && !pause->isVisible() &&
		    !pause->isVisibilityAnimated() && this->modalMenu == nullptr)
		{
			pause->instantShow();
		}
		// Called for gaining and losing the focus alike, and after the pause menu has been opened,
		// so the base handles the change with the game already paused.
		kelda::scene::Game::onFocusChanged(focused);
	}

	void Game::_dismissCustomers()
	{
		kelda::GameState* state = kelda::currentGameState();
		auto* map = (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->getMap()) : nullptr);
		if (map == nullptr)
		{
			return;
		}
		kelda::TempState* temp = kelda::currentTempState();
		// Nothing is deleted inside this loop; customers are only marked, so the pointers being
		// walked stay valid.
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			// One still on its way in (a table's group walks in one after the other) holds no place to give
			// up, and a follower its leader sent off holds none any more.
			if (customer->queue != nullptr || customer->isPermanent())
			{
				customer->completeInteraction();
			}
			// Permanent customers belong to the map: their interaction is completed above, but
			// they keep their scripts and are not destroyed.
			if (customer->isPermanent())
			{
				continue;
			}
			tarvos::Interpreter* interpreter = customer->interpreter;
			if (interpreter != nullptr)
			{
				// A looping interpreter keeps its scripts and is moved past the last one: with 3
				// scripts the index becomes 3. Otherwise the scripts are dropped, and wait and
				// pause are reset so that neither holds up an interpreter with nothing left to
				// run.
				if (interpreter->looping)
				{
					interpreter->index = interpreter->scripts.size();
				}
				else
				{
					interpreter->_clearScripts();
					interpreter->waitingTime = 0.0f;
					interpreter->paused = false;
				}
			}
			customer->destructionQueued = true;
			if (temp != nullptr)
			{
				// The temporary state must let go of the customer, or it would keep a pointer to
				// an object that is due for destruction.
				temp->_releasePointer(customer);
			}
		}
	}

	void Game::finishLevelNow()
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr)
		{
			return;
		}
		this->_dismissCustomers();
		// Gives the framework one update to act on the dismissed customers before the day is
		// closed.
		this->_update();
		state->time = 10000.0;
		state->levelFailed = false;
		if (state->level != nullptr && state->level->scores.size() > 0)
		{
			// The score is only ever raised: with a first entry of 1000, a score of 300 becomes
			// 1000 and one of 1500 stays. The cast gives std::max two operands of the same type.
			// _onTimeUp below may still add the task bonus on top.
			state->score = std::max(state->score, (int)state->level->scores[0]);
		}
		if (this->guiMenu != nullptr)
		{
			this->guiMenu->hide();
		}
		this->_onTimeUp();
		// With the closing banner just started by _onTimeUp, this call returns early and the
		// results are left to a later call. It goes through at once only when the dataset has no
		// such banner.
		this->_onLevelFinished();
	}

	void Game::countCustomers(const darray<kelda::game::Customer*>& customers, Statistics& statistics)
	{
		using State = kelda::game::Customer::State;
		for (kelda::game::Customer* customer : customers)
		{
			// A follower is counted through its leader.
			if (customer->isFollower() && !customer->isLeader())
			{
				continue;
			}
			// The variable is a marker with three states. Missing means nothing has been counted,
			// false means a quick order has been counted, and true means the departure has been
			// counted. The same customer is seen at many updates, and this is what keeps each
			// event from counting again.
			tarvos::Variable* check = customer->getVariable(achievementCheck);
			State state = customer->getCurrentState();
			if (state == State::Leaving)
			{
				if (check == nullptr)
				{
					// A customer without a quick order reaches this point unmarked. The fresh
					// marker starts as false, so the departure is counted below in the same pass.
					check = new tarvos::Variable(achievementCheck, tarvos::Variable::Type::Bool);
					customer->addVariable(check);
				}
				bool counted = false;
				if (!check->getBool(counted, true))
				{
					dorvik::Log::errorf(tarvos::logTag, "Cannot get variable '%s', not of type '%s'!", achievementCheck.c_str(), "Bool");
					continue;
				}
				if (!counted)
				{
					if (customer->isCheckedOut())
					{
						// One customer can add to both counters. The mood must be above 3, so 4
						// counts and 3 does not. A customer who leaves without checking out adds
						// nothing but is still marked as counted.
						statistics.bonusTips += (customer->checkedOutBonusTip ? 1 : 0);
						statistics.happyCustomers += (customer->getMood() > 3 ? 1 : 0);
					}
					check->setBool(true);
				}
			}
			else if (check == nullptr)
			{
				// Reached only without a marker, so one quick order counts once however long the
				// customer then stays in the served state.
				if (customer->isOrderServed() && customer->isOrderServedQuick())
				{
					customer->addVariable(new tarvos::Variable(achievementCheck, tarvos::Variable::Type::Bool));
					++statistics.quickOrders;
				}
			}
			else if (customer->isPermanent() && state == State::WaitingForServe)
			{
				// The next order of a customer who stays can count again.
				customer->removeVariable(check);
				// The marker is taken off the customer before it is deleted, so the customer never
				// holds a dangling pointer.
				delete check;
			}
		}
	}

	void Game::_updateGame()
	{
		kelda::GameState* state = kelda::currentGameState();
		auto* map = (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->getMap()) : nullptr);
		// Captures map by reference, so the second call looks at the pointer fetched again after
		// the base step.
		auto walking = [&map]()
		{ return (map != nullptr && map->player != nullptr && map->player->path != nullptr && map->player->path->positions.size() > 0); };
		bool walkedBefore = walking();
		kelda::scene::Game::_updateGame();
		// The base step may have changed the state's map, so the pointer from before it must not
		// be used any more.
		map = (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->getMap()) : nullptr);
		float walked = 0.0f;
		// The player must have had a path both before and after the step. The updates in which a
		// walk begins or ends are therefore not counted.
		if (walkedBefore && walking())
		{
			tarvos::game::MapObject* player = map->player;
			float speed = player->forceMoveSpeed;
			// A positive forced speed replaces the normal one. Otherwise the object's speed is
			// multiplied by the factor from its data, or by 1 when it has none.
			if (speed <= 0.0f)
			{
				float factor = (player->mapObjectData != nullptr ? player->mapObjectData->moveSpeed : 1.0f);
				speed = player->moveSpeed * factor;
			}
			// With a speed of 100, a factor of 1.5 and a step of 0.02 s, this gives 150 * 0.02 =
			// 3. Without a scene manager it is 0.
			walked = speed * (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
		}
		this->_updateStatistics(walked);
	}

	void Game::_updateStatistics(float walked)
	{
		if (ludra::profile == nullptr)
		{
			return;
		}
		if (walked > 0.0f)
		{
			// The amount added is speed times seconds, so the total grows with the distance
			// covered: a faster player collects more in the same time.
			ludra::profile->set("StatWalkedTime", dstr(ludra::Profile::getFloat("StatWalkedTime") + walked));
		}
		Statistics before{ludra::Profile::getInt("StatQuickOrders"), ludra::Profile::getInt("StatBonusTips"),
		                  ludra::Profile::getInt("StatHappyCustomers")};
		// The totals are carried forward from the profile: countCustomers adds this update's
		// events to a copy, and the comparison below tells whether there were any.
		Statistics after = before;
		countCustomers(this->customers, after);
		ludra::profile->set("StatQuickOrders", dstr(after.quickOrders));
		ludra::profile->set("StatBonusTips", dstr(after.bonusTips));
		ludra::profile->set("StatHappyCustomers", dstr(after.happyCustomers));
		// Only a changed counter triggers a save. Walking alone does not, which would otherwise
		// mean saving at nearly every update; its total goes out with a later save.
		if (!(after == before))
		{
			this->_saveProfiles();
		}
	}

	void Game::_updateMenus()
	{
		kelda::scene::Game::_updateMenus();
		this->_showOpeningBannerOnceUncovered();
		this->_updateNewProducts();
	}

	void Game::_updateNewProducts()
	{
		kelda::TempState* temp = kelda::currentTempState();
		if (temp == nullptr || temp->newUpgradeBoostNames.size() == 0 || this->guiMenu == nullptr || this->guiMenu->getDataset() == nullptr)
		{
			return;
		}
		// One announcement at a time: while the panel moves or waits to move, further names stay
		// in the queue.
		if (animating(this->guiMenu->getDataset()->getObject("container_new_product")))
		{
			return;
		}
		darray<dstr> names = temp->newUpgradeBoostNames;
		dstr boostName = names[0];
		kelda::data::ItemSet* itemSet =
		    (kelda::dataManager != nullptr ? kelda::dataManager->findItemSetByUpgradeBoostName(boostName) : nullptr);
		kelda::data::ItemSet::UpgradeBoostBase* boost = (itemSet != nullptr ? itemSet->findUpgradeBoost(boostName) : nullptr);
		if (boost != nullptr)
		{
			dstr imageName;
			if (auto* group = dynamic_cast<kelda::data::ItemSet::Group*>(boost))
			{
				imageName = group->imageName;
			}
			else
			{
				// A boost that is not a group takes its picture from the item of the same name, or
				// an empty image name if there is no such item. kelda::dataManager cannot be null
				// here, since the boost was found through it.
				kelda::data::Item* item = kelda::dataManager->findItem(boostName);
				imageName = (item != nullptr ? item->imageName : dstr());
			}
			this->_showNewProduct(boostName, imageName);
		}
		// The name is removed even when no boost was found for it, so an unknown name cannot block
		// those behind it.
		names.removeAt(0);
		temp->newUpgradeBoostNames = names;
	}

	void Game::_showNewProduct(const dstr& boostName, const dstr& imageName)
	{
		using Function = vessaui::Animator::AnimationFunction;
		vessaui::Dataset* hud = this->guiMenu->getDataset();
		kelda::GameState* state = kelda::currentGameState();
		dstr mapName = (state != nullptr && state->getMap() != nullptr ? state->getMap()->name : dstr());
		auto* label = hud->getObject<vessaui::LabelBase>("label_new_product_description");
		// For a map "m" and a boost "b" the key reads "{%f} texts.InGameUnlocked
		// m.ItemSetGroup_b".
		dstr key = "{%f} texts.InGameUnlocked " + mapName + ".ItemSetGroup_" + boostName;
		if (label->getTextKey() != key)
		{
			label->setTextKey(key);
		}
		hud->getObject<vessaui::ImageBox>("image_item")->trySetImageByName(imageName);
		vessaui::Object* container = hud->getObject("container_new_product");
		vessaui::Object* background = hud->getObject("button_new_product_background");
		// Between announcements it rests above the screen.
		container->setVisible(true);
		float h = container->getHeight();
		float w = background->getWidth();
		// The first quarter of the sine brings the container from -h to 0, and the background
		// follows from -w to 0 after a delay of 0.6. The last two calls run the way back in
		// reverse order, background at 5.1 and container at 5.6. All four are set up together, so
		// animating() keeps the next product waiting until the container is back.
		container->animateY(-h, h, 4.0f, Function::Sine, 0.0f, 0.25f, 0.0f);
		background->animateX(-w, w, 2.0f, Function::Sine, 0.0f, 0.25f, 0.6f);
		background->animateX(-w, w, 2.0f, Function::Sine, 0.25f, 0.25f, 5.1f);
		container->animateY(-h, h, 4.0f, Function::Sine, 0.25f, 0.25f, 5.6f);
	}

	void Game::_update()
	{
		this->_fitMap();
		kelda::scene::Game::_update();
		this->_updateMusicGain();
		kelda::GameState* state = kelda::currentGameState();
		// A won day's finish script may have words for the player: they stay until read.
		const bool closingWords = (state != nullptr && state->finished && state->interpreter != nullptr);
		// Tested after the base step, so a message queued during that step is gone again within
		// the same update.
		if (this->dayOver && !closingWords)
		{
			// A lesson step or a script may still queue one.
			this->_dropMessages();
		}
	}

	void Game::draw()
	{
		coverWindowWithKitchen(this);
		kelda::scene::Game::draw();
	}

	void Game::fitRoot()
	{
		kelda::scene::Game::fitRoot();
		// Must follow the base call, which takes the map offset from the main object and would
		// otherwise overwrite the fit.
		this->_fitMap();
	}

	void Game::_fitMap()
	{
		auto* map = dynamic_cast<kelda::game::Map*>(tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		vessaui::Dataset* hud = (this->guiMenu != nullptr ? this->guiMenu->getDataset() : nullptr);
		// fitRoot can call this when map or HUD are not there; the fit is then left as it was and
		// the next _update tries again.
		if (map == nullptr || this->dataset == nullptr || hud == nullptr || !hud->hasObject("bottom"))
		{
			return;
		}
		// The bar's place also while the HUD is hidden: the kitchen does not move when it comes. What is drawn
		// over a guest who orders keeps its size on screen, so its room in map units grows as the map is drawn
		// smaller: a few rounds settle the scale.
		const float bottom = hud->getObject("bottom")->getY();
		// Half of the wider of the two is the room needed to each side of a guest. The heart row
		// alone is 120 units wide.
		const float overGuest = std::max(kelda::observer::Customer::bubbleWidth, heartRowWidth);
		MapFit fit;
		for (int round = 0; round < 3; ++round)
		{
			// Each round uses the scale found by the one before. For a width of 120, a scale of 1
			// asks for 60 map units to each side; if the fit comes out at 0.8, the next round asks
			// for 75, which widens the bounds and may shrink the scale a little further.
			const float reach = overGuest * 0.5f / fit.scale;
			fit = fitRunningMap(this, kitchenBounds(map, true, {}, reach), 0.0f, bottom);
		}
		// Cancels the map's scale: at 0.8 the bubbles are enlarged by 1.25, and 0.8 * 1.25 = 1.
		kelda::observer::Customer::bubbleScale = 1.0f / fit.scale;
	}

	void Game::_dropMessages()
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || !state->hasMessageData())
		{
			return;
		}
		// As a click on the bubbles does: they fade out, and a script that waited for them runs on.
		state->clearMessageData();
		if (state->interpreter != nullptr)
		{
			state->interpreter->paused = false;
		}
	}

	float Game::nextMusicGain(float gain, bool bannerPlaying, float timeDelta)
	{
		// The audio library clamps what is applied; the stored value is kept in range here.
		return (bannerPlaying ? duckedGain : std::min(1.0f, gain + timeDelta));
	}

	void Game::_updateMusicGain()
	{
		if (sonra::manager == nullptr || vantor::sceneManager == nullptr)
		{
			return;
		}
		bool bannerPlaying = false;
		{
			// Both questions are asked under one lock, so they describe the same moment. The inner
			// block releases the mutex before any playlist is changed.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			bannerPlaying = (sonra::manager->isAnyPlaying("bumper_happy") || sonra::manager->isAnyPlaying("day_end"));
		}
		float delta = vantor::sceneManager->timeDelta;
		dmap<dstr, sonra::MultiPlaylist*> groups = vantor::sceneManager->getPlaylists();
		for (auto& pair : groups)
		{
			const darray<sonra::Playlist*>& playlists = pair.second->getPlaylists();
			// The first playlist's gain stands for its whole group, so the members move together
			// even if they differed before. For an empty group the value is computed but never
			// used.
			float gain = nextMusicGain(playlists.size() > 0 ? playlists[0]->gain : 1.0f, bannerPlaying, delta);
			for (sonra::Playlist* playlist : playlists)
			{
				// At full volume with no banner sound the gain stays 1, and nothing is applied.
				if (playlist->gain != gain)
				{
					playlist->gain = gain;
					playlist->_applyGain();
				}
			}
		}
	}

	void Game::_onNextMapPrepared()
	{
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(1, 1.0f, 1.0f, false);
		}
	}

	void Game::_onLevelFinished()
	{
		// A level lost before its time was up never passed through the closing.
		this->dayOver = true;
		this->_dropMessages();
		if (this->dataset != nullptr && this->dataset->hasObject("image_restaurant_closed"))
		{
			vessaui::Object* closed = this->dataset->getObject("image_restaurant_closed");
			// The results wait until the closing banner has gone.
			if ((closed->isVisible() && closed->getAlpha() > 0) || animating(closed))
			{
				// Returning here leaves the level unfinished, so this method must be called again
				// until the banner has gone.
				return;
			}
		}
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr)
		{
			return;
		}
		tarvos::Variable* completed = state->getVariable("task_completed");
		tarvos::Variable* failed = state->getVariable("task_failed");
		// This copy must be taken before the base call, which can unlock levels; _writeLevelEnd
		// finds the new ones by comparing against it.
		darray<dstr> before = (ludra::profile != nullptr ? ludra::profile->getArray("LevelsUnlocked") : darray<dstr>());
		kelda::scene::Game::_onLevelFinished();
		this->_writeLevelEnd(before, completed != nullptr && failed != nullptr, isSet(completed));
	}

	void Game::_writeLevelEnd(const darray<dstr>& unlockedBefore, bool taskVariablesExist, bool taskCompleted)
	{
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || ludra::profile == nullptr)
		{
			return;
		}
		darray<dstr> newlyUnlocked;
		for (const dstr& level : ludra::profile->getArray("LevelsUnlocked"))
		{
			// With "a_1" unlocked before and "a_1", "a_2" in the profile now, only "a_2" is new.
			// The second test drops repeated entries.
			if (!unlockedBefore.has(level) && !newlyUnlocked.has(level))
			{
				newlyUnlocked.add(level);
			}
		}
		auto* temp = dynamic_cast<System::TempState*>(kelda::currentTempState());
		if (temp != nullptr)
		{
			for (const dstr& level : newlyUnlocked)
			{
				if (!temp->newlyUnlockedLevels.has(level))
				{
					temp->newlyUnlockedLevels.add(level);
				}
			}
		}
		int meta = ludra::Profile::getInt("MetaDifficulty");
		kelda::data::Level* level = state->level;
		bool special = (level != nullptr && System::DataManager::getSpecialLevels().has(level));
		// Covers a task that failed and also one that was never decided, so that afterwards
		// task_failed is true for both.
		if (level != nullptr && taskVariablesExist && !taskCompleted)
		{
			tarvos::Variable* failed = state->getVariable("task_failed");
			if (failed != nullptr)
			{
				failed->setBool(true);
			}
			// A bonus level is won only with its task.
			if (special)
			{
				// Has to happen before levelFailed is tested below: the bonus level then lowers
				// MetaDifficulty and enters none of the lists.
				state->levelFailed = true;
			}
		}
		if (state->levelFailed)
		{
			--meta;
		}
		else
		{
			++meta;
			if (level != nullptr)
			{
				// Needs both a name ending in "_10" and a level that was unlocked just now, so
				// replaying a level that unlocks nothing does not raise the flag again.
				if (newlyUnlocked.size() > 0 && level->name.endsWith("_10"))
				{
					ludra::profile->set("NewRecipesUnlocked", "1");
				}
				if (taskVariablesExist && taskCompleted)
				{
					appendOnce("LevelsTaskCompleted", level->name);
				}
				if (!special && isSet(state->getVariable("mouse_found")))
				{
					appendOnce("LevelsMouseFound", level->name);
				}
				auto* map = dynamic_cast<kelda::game::Map*>(state->getMap());
				bool upgraded = false;
				if (map != nullptr)
				{
					kelda::game::Map::ItemSetMapItems mapItems;
					kelda::game::Map::ItemSetGenerators generators;
					map->findItemSets(mapItems, generators);
					for (auto& pair : mapItems)
					{
						// One item set above level 0 is enough to count as upgraded. Sets with map
						// items and sets with generators arrive in separate collections, so both
						// have to be looked through.
						upgraded = upgraded || map->getCurrentItemSetLevel(pair.first) > 0;
					}
					for (auto& pair : generators)
					{
						upgraded = upgraded || map->getCurrentItemSetLevel(pair.first) > 0;
					}
				}
				if (!upgraded)
				{
					appendOnce("LevelsCompletedNoUpgrades", level->name);
				}
			}
		}
		// The stored value stays within 0 to 2: a win at 2 gives 3 and is stored as 2, a loss at 0
		// gives -1 and is stored as 0.
		ludra::profile->set("MetaDifficulty", dstr(std::clamp(meta, 0, 2)));
		this->_saveProfiles();
		if (ludra::saveManager != nullptr)
		{
			// The level's save goes only after the profile with its results has been saved.
			ludra::SaveManager::deleteGame();
		}
		// Comes last, so that the check sees the lists and counters written above.
		System::checkAchievements(true);
	}
} // namespace Scene
