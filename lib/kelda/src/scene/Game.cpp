/*
 * Runs a level as a scene, from its set-up through play to the finish menu and the results in the
 * profile. setup() prepares the game state and the temporary state, loads the map and runs its
 * scripts. During play _updateMenus() drives _updateGame(), which advances the game state and
 * compares it before and after to notice the start, the time running out and the end. _update()
 * gives new customers, stations and processors their views, with the scene's three lists recording
 * which objects have been dealt with. Saving, click handling and two debug overlays hang on the
 * same states.
 */
#include "kelda/scene/Game.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "bindra/Class.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/observer/MapItemProcessor.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/pather/Node.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/observer/MapLayer.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectCallbackObject.h"
#include "vessaui/vessaui.h"

namespace kelda::scene
{
	namespace
	{
		bool levelStarted(const GameState* state)
		{
			// Strictly below the limit, while levelCompleted() takes the limit itself, so the two
			// are never true together.
			return (state->level != nullptr && state->levelStarted && state->time < state->level->timeLimit);
		}

		bool levelCompleted(const GameState* state)
		{
			return (state->level != nullptr && state->levelStarted && state->time >= state->level->timeLimit);
		}

		bool shownOrAnimated(vantor::menu::Base* menu)
		{
			// A menu still being animated counts as shown, so that callers testing this each frame
			// do not start it again.
			return (menu != nullptr && (menu->isVisible() || menu->isVisibilityAnimated()));
		}

		game::Map* levelMap(GameState* state)
		{
			// Null also when the current map is of another type; callers have to test for it.
			return (state != nullptr ? dynamic_cast<game::Map*>(state->getMap()) : nullptr);
		}

		// Into [0, interval), also for negative times.
		float wrap(float time, float interval)
		{
			// For example, -1 with an interval of 60 gives -1 from fmod and then 59.
			float result = std::fmod(time, interval);
			return (result < 0.0f ? result + interval : result);
		}

		void writeIntMap(const dstr& key, const dmap<dstr, int>& values)
		{
			dmap<dstr, dstr> text;
			for (const auto& pair : values)
			{
				// The profile is handed text, so the numbers are converted first.
				text[pair.first] = dstr(pair.second);
			}
			ludra::profile->setMap(key, text);
		}

		void appendUnique(const dstr& key, const darray<dstr>& names)
		{
			darray<dstr> values = ludra::profile->getArray(key);
			for (const dstr& name : names)
			{
				// Tested against the growing list, so a name repeated within the input is added
				// once too. Existing entries keep their order.
				if (!values.has(name))
				{
					values.add(name);
				}
			}
			ludra::profile->setArray(key, values);
		}
	} // namespace

	namespace
	{
		constexpr float debugBarHeight = 8.0f;

		constexpr float queueMarkSize = 8.0f;
		constexpr float queueArrowStroke = 12.0f;
		const vessa::Color queueMarkColor(255, 0, 255, 160);

		// The scene of each of its own debug views, for the plain draw callbacks.
		dmap<vessaui::CallbackObject*, Game*>& debugViewOwners()
		{
			// The owners are raw pointers: an entry has to be removed before its view or its scene
			// goes away, or a draw call could reach a dead scene.
			static dmap<vessaui::CallbackObject*, Game*> owners;
			return owners;
		}
	} // namespace

	Game::Game(const dstr& name, const dstr& playlistName) : tarvos::scene::Map(name, playlistName) {}

	Game::~Game()
	{
		// The views themselves go with the dataset.
		debugViewOwners().removeKey(this->timersDebugView);
		debugViewOwners().removeKey(this->queuesDebugView);
		GameState* state = currentGameState();
		if (state != nullptr)
		{
			// The messages sit in the game state and not in the scene, so they have to be dropped
			// here.
			state->clearMessageData();
		}
	}

	void Game::_registerLuaMethods()
	{
		bindra::declareClass("kelda.scene.Game", "tarvos.scene.Map", "");
		bindra::endTable();
	}

	bool Game::isInterpreterBusy()
	{
		tarvos::Interpreter* interpreter = (tarvos::gameState != nullptr ? tarvos::gameState->getInterpreter() : nullptr);
		// Scripts still listed, a running wait or a pause each count as busy; having no
		// interpreter counts as idle.
		return (interpreter != nullptr && (interpreter->paused || interpreter->waitingTime > 0.0f || interpreter->scripts.size() > 0));
	}

	void Game::_save()
	{
		this->_saveGame();
		this->_saveProfiles();
	}

	void Game::_saveGame()
	{
		if (ludra::saveManager != nullptr && ludra::gameState != nullptr)
		{
			ludra::SaveManager::saveGame(ludra::gameState);
		}
	}

	void Game::_saveProfiles()
	{
		ludra::ProfileManager::save();
	}

	void Game::_createMenus()
	{
		this->messageMenu = this->_createMessageMenu();
		this->dynamicMenu = this->_createDynamicMenu();
		this->guiMenu = this->_createGuiMenu();
		this->finishMenu = this->_createFinishMenu();
		// A factory may return null, and a menu already listed is not added twice. The pause menu
		// is missing here because setup() creates it later.
		for (vantor::menu::Base* menu : {this->messageMenu, this->dynamicMenu, this->guiMenu, this->finishMenu})
		{
			if (menu != nullptr && !this->menus.has(menu))
			{
				this->menus.add(menu);
			}
		}
	}

	void Game::setup()
	{
		GameState* state = currentGameState();
		TempState* temp = currentTempState();
		// Read before clear() resets the temporary state.
		const bool resuming = temp->resumingSave;
		temp->clear();
		temp->setup();
		bool skip = temp->skipLevelStartScript;
		if (skip)
		{
			state->_clear();
			state->load();
		}
		bool wasLoaded = state->loaded;
		// True when play is already under way after set-up. It rules out the start playlist,
		// brings up the GUI menu and leads to _onLevelStarted(true).
		bool running = false;
		if (!wasLoaded)
		{
			state->setup();
			running = (skip || levelStarted(state));
		}
		else
		{
			running = (skip || state->_releaseInterpreter());
		}
		data::Level* level = state->level;
		// The first match wins: a name left for this one set-up, then the start playlist of a
		// fresh level not yet running, then the level's normal playlist. The one-time name is
		// emptied so that the next set-up does not use it again.
		if (temp->nextMapPlaylistName != "")
		{
			this->playlist_name = temp->nextMapPlaylistName;
			temp->nextMapPlaylistName = "";
		}
		else if (level != nullptr && !wasLoaded && !running && level->startPlaylistName != "")
		{
			this->playlist_name = level->startPlaylistName;
		}
		else if (level != nullptr && level->playlistName != "")
		{
			this->playlist_name = level->playlistName;
		}
		// Comes before the base set-up, which builds the views of the map's layers and objects.
		state->_loadNextMap();
		tarvos::scene::Map::setup();
		state->_runMapDefaultScript();
		// A level taken up from a save has its scripts' state back, but not the hooks they set: its init
		// scripts run again (they keep what the save holds); its start script does not, as it has started.
		if (!wasLoaded || running || resuming)
		{
			state->_runMapInitScript();
		}
		if (state->interpreter != nullptr)
		{
			// isInterpreterBusy() counts a pause as busy, so one left over would block the input
			// and keep the GUI menu hidden.
			state->interpreter->paused = false;
		}
		// The request holds for one set-up only.
		temp->skipLevelStartScript = false;
		state->update();
		if (this->savingEnabled && !wasLoaded)
		{
			this->_saveGame();
		}
		this->pauseMenu = this->_createPauseMenu();
		if (this->pauseMenu != nullptr)
		{
			if (!this->menus.has(this->pauseMenu))
			{
				this->menus.add(this->pauseMenu);
			}
			// This menu is created after the base set-up has run, so it is added to the list and
			// set up by hand.
			this->pauseMenu->setup();
		}
		if (!state->running)
		{
			state->start();
		}
		if (this->guiMenu != nullptr)
		{
			if (isInterpreterBusy())
			{
				this->guiMenu->instantHide();
			}
			else if (running)
			{
				// Hidden at once and then shown, so that it appears from the hidden state. If the
				// level is neither busy nor running, the menu is left alone here and _updateGame()
				// decides later.
				this->guiMenu->instantHide();
				this->guiMenu->show();
			}
		}
		temp->update();
		if (running)
		{
			this->_onLevelStarted(true);
		}
		// Runs _addViews() as well, so objects created by the scripts above have their views
		// before the first frame.
		this->_update();
	}

	void Game::finish()
	{
		tarvos::scene::Map::finish();
		// A finished level is not written back as a running game. onFocusChanged() keeps to the
		// same rule.
		if (this->savingEnabled && tarvos::gameState != nullptr && !tarvos::gameState->finished)
		{
			this->_save();
		}
	}

	void Game::onFocusChanged(bool focused)
	{
		tarvos::scene::Map::onFocusChanged(focused);
		if (!focused && this->savingEnabled && tarvos::gameState != nullptr && !tarvos::gameState->finished)
		{
			this->_save();
		}
	}

	void Game::_startUpdate()
	{
		TempState* temp = currentTempState();
		if (temp != nullptr)
		{
			temp->savingAllowed = this->savingEnabled;
		}
		tarvos::scene::Map::_startUpdate();
		GameState* state = currentGameState();
		// Comes after the base call and only ever takes input away: during scripts, unless the
		// state allows it, and under the finish menu.
		if ((state != nullptr && isInterpreterBusy() && !state->interpreterInputAllowed) ||
		    (this->finishMenu != nullptr && this->finishMenu->isVisible()))
		{
			this->inputAllowed = false;
		}
	}

	void Game::_updateInput()
	{
		tarvos::scene::Map::_updateInput();
		TempState* temp = currentTempState();
		GameState* state = currentGameState();
		if (temp == nullptr || state == nullptr)
		{
			return;
		}
		if (vessaui::isHoverEffectEnabled())
		{
			temp->updateInput();
		}
		if (vantor::input == nullptr)
		{
			return;
		}
		if (vantor::input->isMouseTriggered())
		{
			// The press only begins a selection; the object is chosen and acted on at the release
			// further down.
			temp->startSelection();
		}
		if (!vantor::input->isMouseReleased())
		{
			return;
		}
		// Only the object this release selected: a tutorial keeps the previous selection over a refused click,
		// which must not act again.
		if (!temp->select() || (state->tutorialActive && temp->selectObjectData.size() == 0))
		{
			return;
		}
		auto* interactable = dynamic_cast<tarvos::game::Interactable*>(temp->selected);
		// An activate() that returns true has dealt with the click. Only an enabled object that
		// can be activated and returns false goes on to the seats.
		if (interactable == nullptr || !interactable->isEnabled() || !interactable->canActivate() || interactable->activate())
		{
			return;
		}
		// A table without a script of its own serves the groups seated at it.
		game::Map* map = levelMap(state);
		if (map == nullptr)
		{
			return;
		}
		for (game::CustomerMultiQueue* seat : map->getCustomerMultiQueues())
		{
			// Several seats can share one table, so the loop goes on after the first match.
			if (seat->activationObject == interactable)
			{
				seat->activate();
			}
		}
	}

	void Game::_updateMenus()
	{
		// The game advances before the menus. A level that finishes in this frame is therefore
		// already marked finished at the autosave test below.
		this->_updateGame();
		tarvos::scene::Map::_updateMenus();
		GameState* state = currentGameState();
		if (state == nullptr)
		{
			return;
		}
		if (this->savingEnabled && !state->finished)
		{
			float delta = (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
			// With an interval of 60 and a frame of 0.02, a time of 120.01 gives 59.99 before and
			// 0.01 now, so the game is saved. Without a scene manager the delta is 0, both values
			// are equal and nothing is saved.
			float before = wrap(this->time - delta, autosaveInterval);
			float now = wrap(this->time, autosaveInterval);
			// A multiple of the interval was crossed in this frame.
			if (before > now)
			{
				this->_save();
			}
		}
		if (state->hasMessageData() && this->messageMenu != nullptr && !shownOrAnimated(this->messageMenu))
		{
			this->messageMenu->show();
		}
	}

	// Collects the names of all items seen in play, together with the items they were combined
	// from. It runs on each game update but writes and saves the profile only when a name is new.
	// The game state is not tested here, because _updateGame() has already returned if it is null.
	void Game::_recordUsedItems()
	{
		GameState* state = currentGameState();
		if (ludra::profile == nullptr)
		{
			return;
		}
		darray<dstr> used = ludra::profile->getArray("ItemsUsed");
		bool added = false;
		for (game::Item* item : state->getItems())
		{
			// A known item is skipped together with its sequence, which was recorded along with
			// it. This avoids building the sequence again on each update.
			if (used.has(item->dataName))
			{
				continue;
			}
			darray<dstr> names = item->getCompleteComboSequence();
			names.add(item->dataName);
			for (const dstr& name : names)
			{
				if (!used.has(name))
				{
					used.add(name);
					added = true;
				}
			}
		}
		if (added)
		{
			ludra::profile->setArray("ItemsUsed", used);
			this->_saveProfiles();
		}
	}

	void Game::_updateGame()
	{
		GameState* state = currentGameState();
		TempState* temp = currentTempState();
		if (state == nullptr || temp == nullptr)
		{
			return;
		}
		// Taken before state->update(), so that comparing with the values afterwards catches the
		// one frame in which the level starts or its time runs out.
		bool wasRunning = levelStarted(state);
		bool wasTimeUp = levelCompleted(state);
		bool finishShown = (this->finishMenu != nullptr && this->finishMenu->isVisible());
		// The game stands still while the finish menu is visible.
		if (!finishShown)
		{
			state->update();
		}
		if (!wasRunning && levelStarted(state))
		{
			this->_onLevelStarted(false);
		}
		this->_recordUsedItems();
		// A failed level skips the time test and goes straight to the ending below.
		if (!state->levelFailed)
		{
			if (!levelCompleted(state))
			{
				// Also reached before the level has started. The GUI menu is brought up only when
				// the state has no interpreter at all.
				if (state->interpreter == nullptr && this->guiMenu != nullptr && !shownOrAnimated(this->guiMenu))
				{
					this->guiMenu->show();
				}
				return;
			}
			if (!wasTimeUp)
			{
				this->_onTimeUp();
			}
		}
		if (!state->finished)
		{
			bool end = state->levelFailed;
			if (!end)
			{
				// The customers of the map now: the scene's list is refreshed only in the display phase.
				game::Map* map = levelMap(state);
				// After the time is up the level goes on until the customers left are all
				// permanent ones waiting in the neutral state. An empty map meets this at once.
				bool onlyPermanentWaiting = true;
				for (game::Customer* customer : (map != nullptr ? map->getCustomers() : darray<game::Customer*>()))
				{
					if (!customer->permanent || customer->getCurrentState() != game::Customer::State::WaitingNeutral)
					{
						onlyPermanentWaiting = false;
						break;
					}
				}
				// _canFinishLevel() can hold the end back; it is asked again on each update until
				// it agrees.
				end = (onlyPermanentWaiting && this->_canFinishLevel());
				if (!end)
				{
					temp->update();
				}
			}
			if (end)
			{
				if (this->guiMenu != nullptr)
				{
					this->guiMenu->hide();
				}
				this->_onLevelFinished();
			}
		}
		finishShown = (this->finishMenu != nullptr && this->finishMenu->isVisible());
		// Scripts may still run after the level is finished, so the menu waits for them. The test
		// is repeated on each update, and the visibility is read anew because the steps above may
		// have changed it.
		if (state->finished && !isInterpreterBusy() && !finishShown)
		{
			this->_showFinishMenu();
		}
	}

	// The argument is true when setup() finds the level running and false when it starts during
	// play.
	void Game::_onLevelStarted(bool) {}

	void Game::_onTimeUp() {}

	bool Game::_canFinishLevel()
	{
		return true;
	}

	void Game::_showFinishMenu()
	{
		if (this->finishMenu != nullptr)
		{
			this->finishMenu->show();
		}
	}

	void Game::_onLevelFinished()
	{
		GameState* state = currentGameState();
		TempState* temp = currentTempState();
		state->finish();
		temp->clear();
		// Stays 0 for a failed level or a score that does not beat the best one.
		temp->lastCurrencyGain = 0;
		data::Level* level = state->level;
		// A failed level leaves the profile as it was: no score, no stars, no unlocks and no
		// reward.
		if (level == nullptr || state->levelFailed || ludra::profile == nullptr)
		{
			return;
		}
		dstr name = level->name;
		int score = state->score;
		dmap<dstr, int> scores = ludra::Profile::getIntMap("LevelsScores");
		// Copied before the entry is overwritten, since the reward below needs the old value. A
		// level played for the first time counts as 0.
		int previousBest = (scores.hasKey(name) ? scores[name] : 0);
		scores[name] = std::max(previousBest, score);
		writeIntMap("LevelsScores", scores);
		dmap<dstr, int> stars = ludra::Profile::getIntMap("LevelsStars");
		// Kept as a maximum of its own, so a weaker replay never takes stars away.
		stars[name] = std::max(stars.hasKey(name) ? stars[name] : 0, (int)level->getStarCount(score));
		writeIntMap("LevelsStars", stars);
		appendUnique("LevelsSolved", {name});
		appendUnique("LevelsUnlocked", level->unlocks);
		if (previousBest < score)
		{
			// Only the improvement is paid. If the old best was worth 10 and the new score is
			// worth 30, the gain is 20, so repeating a level does not pay the same reward twice.
			int gain = level->getScoreReward(score) - level->getScoreReward(previousBest);
			int currency = ludra::Profile::getInt("Currency");
			ludra::profile->set("Currency", dstr(currency + gain));
			temp->lastCurrencyGain = gain;
		}
	}

	void Game::_update()
	{
		tarvos::scene::Map::_update();
		this->_addViews();
	}

	void Game::createObserverset()
	{
		tarvos::scene::Map::createObserverset();
		// Emptied so that every object counts as new and _addViews() creates its view in the fresh
		// observer set.
		this->customers.clear();
		this->mapItems.clear();
		this->mapItemProcessors.clear();
		game::Map* map = levelMap(currentGameState());
		if (map == nullptr || this->dataset == nullptr || this->observerset == nullptr)
		{
			return;
		}
		this->_addViews();
	}

	void Game::_createObjectsDebugView()
	{
		tarvos::scene::Map::_createObjectsDebugView();
		// The overlay needs the base view as its parent and is created only once.
		if (this->objectsDebugView == nullptr || this->timersDebugView != nullptr)
		{
			return;
		}
		this->timersDebugView = this->_createOverDebugView(this->objectsDebugView, &Game::_drawTimers);
	}

	vessaui::CallbackObject* Game::_createOverDebugView(vessaui::CallbackObject* parent, void (*draw)(vessaui::CallbackObject*))
	{
		auto* view = new vessaui::CallbackObject(vessa::generateName("CallbackObject"));
		view->setRect(mrect(0.0f, 0.0f, parent->getWidth(), parent->getHeight()));
		view->setAnchors(false, false, true, true);
		parent->registerChild(view);
		view->setDrawCallback(draw);
		// The draw callback is a plain function that receives nothing but the view, so this entry
		// is its way back to the scene.
		debugViewOwners()[view] = this;
		return view;
	}

	void Game::_createGraphDebugView()
	{
		tarvos::scene::Map::_createGraphDebugView();
		if (this->graphDebugView == nullptr || this->queuesDebugView != nullptr)
		{
			return;
		}
		this->queuesDebugView = this->_createOverDebugView(this->graphDebugView, &Game::_drawQueues);
	}

	void Game::_destroyGraphDebugView()
	{
		// It goes with the graph view, its parent.
		if (this->queuesDebugView != nullptr)
		{
			// Removed before the base call destroys the view; otherwise the map would keep the
			// address of a dead view as a key.
			debugViewOwners().removeKey(this->queuesDebugView);
			this->queuesDebugView = nullptr;
		}
		tarvos::scene::Map::_destroyGraphDebugView();
	}

	void Game::_drawQueues(vessaui::CallbackObject* view)
	{
		if (debugViewOwners().hasKey(view))
		{
			debugViewOwners()[view]->_drawQueuesDebugView(view);
		}
	}

	// Draws an arrow from the serving point to the customer's place for each queue position, or a
	// small square where the two coincide. Positions without a node are left out.
	void Game::_drawQueuesDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = levelMap(currentGameState());
		if (map == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		// The graph view's coordinates: map positions less the view's pivot.
		const mvec2 shift = view->getPivot();
		auto point = [&](const ludra::Position2& position) { return mvec2((float)position.x, (float)position.y) - shift; };
		darray<vessa::PlainVertex> lines;
		auto line = [&](const mvec2& from, const mvec2& to)
		{
			// A line list takes its vertices in pairs, one pair for each segment.
			for (const mvec2& end : {from, to})
			{
				vessa::PlainVertex vertex;
				vertex.x = end.x;
				vertex.y = end.y;
				lines.add(vertex);
			}
		};
		for (game::CustomerQueue* queue : map->getCustomerQueues())
		{
			for (game::CustomerQueue::Position* position : queue->positions)
			{
				if (position == nullptr || position->node == nullptr)
				{
					continue;
				}
				const mvec2 place = point(position->node->position);
				// A place without a serving point is served where the customer stands.
				const mvec2 serving = (position->activationNode != nullptr ? point(position->activationNode->position) : place);
				mvec2 back = serving - place;
				const float length = std::sqrt(back.x * back.x + back.y * back.y);
				// Also keeps the division by the length below from dividing by zero.
				if (length == 0.0f)
				{
					const float half = queueMarkSize * 0.5f;
					vessa::renderSystem->drawFilledRect(mrect(place.x - half, place.y - half, queueMarkSize, queueMarkSize),
					                                    queueMarkColor);
					continue;
				}
				line(serving, place);
				// Shortened to the stroke length and turned by 30 degrees either way, it forms the
				// arrow head at the place. With the serving point 30 to the right, back becomes
				// (12, 0) and the strokes end about (10.4, 6) and (10.4, -6) from the place.
				back = back * (queueArrowStroke / length);
				for (const float degrees : {30.0f, -30.0f})
				{
					const float radians = degrees * 3.14159265f / 180.0f;
					const float c = std::cos(radians);
					const float s = std::sin(radians);
					line(place, place + mvec2(back.x * c - back.y * s, back.x * s + back.y * c));
				}
			}
		}
		// Taking the address of the first element needs a list that is not empty.
		if (lines.size() > 0)
		{
			vessa::renderSystem->render(vessa::RenderOperation::LineList, &lines[0], lines.size(), queueMarkColor);
		}
	}

	void Game::_destroyObjectsDebugView()
	{
		// It goes with the objects view, its parent.
		if (this->timersDebugView != nullptr)
		{
			debugViewOwners().removeKey(this->timersDebugView);
			this->timersDebugView = nullptr;
		}
		tarvos::scene::Map::_destroyObjectsDebugView();
	}

	void Game::_drawTimers(vessaui::CallbackObject* view)
	{
		if (debugViewOwners().hasKey(view))
		{
			debugViewOwners()[view]->_drawTimersDebugView(view);
		}
	}

	void Game::_drawTimersDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = levelMap(currentGameState());
		if (map == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		mvec2 shift = view->getPivot() + map->getMapOffset();
		// A bar of the share given above the object's footprint.
		auto bar = [&](tarvos::game::MapObject* mapObject, float share, const vessa::Color& color)
		{
			ludra::Position2 size = mapObject->getMapSize();
			mvec2 anchor = (mapObject->mapLayer != nullptr ? mapObject->mapLayer->getDerivedPoint(mapObject->positionCenter)
			                                               : mapObject->positionCenter) -
			               shift;
			float width = (float)size.x;
			// For an object of 40 by 30 with its anchor at (100, 200) and a share of 0.5, the bar
			// starts at (80, 162) and is 20 wide.
			mrect rect(anchor.x - width * 0.5f, anchor.y - (float)size.y - debugBarHeight, width * std::clamp(share, 0.0f, 1.0f),
			           debugBarHeight);
			vessa::renderSystem->drawFilledRect(rect, color);
		};
		for (game::Customer* customer : map->getCustomers())
		{
			float total = 0.0f;
			if (customer->customerData != nullptr)
			{
				for (float waitTime : customer->customerData->waitTimes)
				{
					total += waitTime;
				}
			}
			// No customer data or no wait times means no bar, and no division by zero. The bar
			// shrinks as the customer waits.
			if (total > 0.0f)
			{
				bar(customer, (customer->getFullWaitTime() - customer->timeWaited) / total, vessa::Color(255, 0, 0, 128));
			}
		}
		for (game::MapItemProcessor* processor : map->getMapItemProcessors())
		{
			float t = processor->processingTime;
			float p = processor->getProcessTime();
			float o = processor->getOverprocessTime();
			if (t <= 0.0f)
			{
				continue;
			}
			// Green fills up during processing, orange during overprocessing: with p = 10, o = 5
			// and t = 12 the orange share is 2 / 5 = 0.4. A finished item that cannot be
			// overprocessed keeps a full green bar.
			if (t < p || o <= 0.0f)
			{
				bar(processor, (p > 0.0f ? t / p : 1.0f), vessa::Color(0, 255, 0, 128));
			}
			else
			{
				bar(processor, (t - p) / o, vessa::Color(255, 128, 0, 128));
			}
		}
	}

	void Game::_addViews()
	{
		game::Map* map = levelMap(currentGameState());
		if (map == nullptr || this->dataset == nullptr || this->observerset == nullptr)
		{
			return;
		}
		vessaui::Object* overlays = this->dataset->getObject(this->overlaysObjectName);
		// Every frame: most frames find the lists they saw before, and the others look objects up in sets, so that
		// a level full of customers and stations costs no more than its size.
		darray<game::Customer*> customers = map->getCustomers();
		// The list is remembered only when the overlays object exists, so without it the customers
		// stay new and are tried again in the next frame.
		if (overlays != nullptr && customers != this->customers)
		{
			std::unordered_set<game::Customer*> seen(this->customers.begin(), this->customers.end());
			for (game::Customer* customer : customers)
			{
				if (!seen.contains(customer) && !customer->destructionQueued)
				{
					this->observerset->addObserver(new observer::Customer(customer, overlays));
				}
			}
			this->customers = customers;
		}
		darray<game::MapItemProcessor*> processors = map->getMapItemProcessors();
		darray<game::MapItem*> stations = map->getMapItems();
		// Both lists have to match the map, order included, before the work is skipped.
		if (stations == this->mapItems && processors == this->mapItemProcessors)
		{
			return;
		}
		// The views of stations and processors hang below their layer's view.
		darray<game::MapItem*> placedStations;
		darray<game::MapItemProcessor*> placedProcessors;
		std::unordered_set<game::MapItem*> seenStations(this->mapItems.begin(), this->mapItems.end());
		std::unordered_set<game::MapItemProcessor*> seenProcessors(this->mapItemProcessors.begin(), this->mapItemProcessors.end());
		for (game::MapItem* station : stations)
		{
			// Only objects still on the map are carried over, which drops the removed ones from
			// the record.
			if (seenStations.contains(station))
			{
				placedStations.add(station);
			}
		}
		for (game::MapItemProcessor* processor : processors)
		{
			if (seenProcessors.contains(processor))
			{
				placedProcessors.add(processor);
			}
		}
		// From here on they hold what is placed.
		seenStations = std::unordered_set<game::MapItem*>(placedStations.begin(), placedStations.end());
		seenProcessors = std::unordered_set<game::MapItemProcessor*>(placedProcessors.begin(), placedProcessors.end());
		for (tarvos::game::MapLayer* layer : map->getMapLayers())
		{
			tarvos::observer::MapLayer* layerObserver = this->getObserver(layer);
			if (layerObserver == nullptr)
			{
				// Objects on a layer without a view are not recorded, so the lists keep differing
				// from the map's and they are tried again in the next frame.
				continue;
			}
			for (game::MapItem* station : stations)
			{
				// An object already queued for destruction gets no new view.
				if (station->mapLayer == layer && !seenStations.contains(station) && !station->destructionQueued)
				{
					this->observerset->addObserver(new observer::MapItem(station, layerObserver->imageBox));
					placedStations.add(station);
					seenStations.insert(station);
				}
			}
			for (game::MapItemProcessor* processor : processors)
			{
				if (processor->mapLayer == layer && !seenProcessors.contains(processor) && !processor->destructionQueued)
				{
					this->observerset->addObserver(new observer::MapItemProcessor(processor, layerObserver->imageBox));
					placedProcessors.add(processor);
					seenProcessors.insert(processor);
				}
			}
		}
		// Stores what has a view and not the full lists of the map, or objects skipped above would
		// never get one.
		this->mapItems = placedStations;
		this->mapItemProcessors = placedProcessors;
	}
} // namespace kelda::scene
