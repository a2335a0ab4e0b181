/*
 * Plays a level scene frame by frame against a real game state and map, with plain panels in place
 * of the menus and counters in place of the saves. The fixture builds the datasets, the global
 * pointers and one level definition. A test then prepares the state, calls makeScene to set the
 * scene up, and calls frame to advance time, input and scene together. Clicks enter through the
 * input object, and results are read from the state, the profile, the scene's observers or
 * recorded draw calls. The save counters and the save action are function statics that outlive a
 * test, so SetUp resets them. The state outlives a scene, so tests that build several scenes reset
 * its flags in between.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "kelda/TempState.h"
#include "kelda/data/Level.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/menu/game/Finish.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/observer/MapItemProcessor.h"
#include "kelda/scene/Game.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "support/CustomerKitchen.h"
#include "support/DrawRecorder.h"
#include "support/Views.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessaui/Dataset.h"
#include "vessaui/ObjectCallbackObject.h"
#include "vessaui/vessaui.h"

// The scene a level is played in: saving, the result in the profile and the views of the objects.
namespace kelda::test
{
	namespace
	{
		// A manager that takes a scene without a switch.
		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			// Only the pointer changes here. The fixture stays the owner of the scene and deletes
			// it in dropScene, after clearing this pointer.
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		// A plain menu of the scene's datasets.
		class Panel : public menu::game::Finish
		{
		public:
			// The visibility at setup is chosen per panel: the finish panel starts hidden, so a
			// later isVisible() proves that the scene opened it.
			Panel(vantor::Context* owner, const dstr& name, bool visible) : menu::game::Finish(owner, name)
			{
				this->visible_on_setup = visible;
			}
		};

		int& gameSaves()
		{
			// A function static keeps its value from one test to the next. SetUp sets it back to
			// 0, and tests that care about setup's own save compare against a value taken after
			// makeScene.
			static int count = 0;
			return count;
		}

		int& profileSaves()
		{
			static int count = 0;
			return count;
		}

		// What the scene's game save does; counts by default.
		std::function<void()>& gameSaveAction()
		{
			// Empty until SetUp installs the counting lambda. Calling an empty std::function
			// throws, so an action has to be in place before a scene can save.
			static std::function<void()> action;
			return action;
		}

		// The scene under test. Its hooks for menus, saves and the end of time are replaced, so
		// that what is observed is when the base class calls them, not what they would do.
		class Level : public scene::Game
		{
		public:
			// Both counters belong to the instance, so a scene built anew in a loop starts again
			// from 0.
			int started = 0;
			int timeUps = 0;

			Level() : scene::Game("kitchen_scene")
			{
				// These three names must match the containers that SetUp writes into
				// kitchen_scene.gui.
				this->mainObjectName = "main";
				this->mapLayersObjectName = "map_layers";
				this->overlaysObjectName = "overlays";
			}
			vantor::scene::Base* recreate() override { return new Level(); }
			using scene::Game::_updateGame;

		protected:
			// The panel names match the .gui datasets written in SetUp. Only the dynamic panel is
			// visible from setup on.
			vantor::menu::Base* _createMessageMenu() override { return new Panel(this, "panel_message", false); }
			vantor::menu::Base* _createDynamicMenu() override { return new Panel(this, "panel_dynamic", true); }
			vantor::menu::Base* _createGuiMenu() override { return new Panel(this, "panel_gui", false); }
			vantor::menu::Base* _createFinishMenu() override { return new Panel(this, "panel_finish", false); }
			vantor::Context* _createPauseMenu() override { return new Panel(this, "panel_pause", false); }
			void _onLevelStarted(bool) override { ++this->started; }
			// The action is looked up at each call, so a test may replace it without touching the
			// scene.
			void _saveGame() override { gameSaveAction()(); }
			void _saveProfiles() override { ++profileSaves(); }
			void _onTimeUp() override { ++this->timeUps; }
		};

		// A station that counts its activations.
		class Bell : public game::MapItem
		{
		public:
			int rings = 0;
			bool canActivate() const override { return true; }
			bool _activate() override
			{
				// Returning true reports the activation as accepted, so a click ends here; Table
				// below covers the refused case.
				++this->rings;
				return true;
			}
		};

		// A table: its own activation answers as told.
		class Table : public game::MapItem
		{
		public:
			// Counts refused attempts too, so a test can tell that the table was asked first even
			// when its answer was false.
			int tries = 0;
			bool answer = false;
			bool canActivate() const override { return true; }
			bool _activate() override
			{
				++this->tries;
				return this->answer;
			}
		};

		class GameSceneTest : public CustomerKitchenTest
		{
		protected:
			UiStage stage;
			std::unique_ptr<TempState> temp;
			std::unique_ptr<vantor::Input> input;
			std::unique_ptr<AdoptingManager> manager;
			// Held by value while the state keeps a raw pointer to it, which is why TearDown
			// clears state->level before the members go.
			data::Level level;
			tarvos::game::MapLayer* floor = nullptr;
			// Owned by the fixture through a raw pointer; makeScene fills it and dropScene deletes
			// it.
			Level* scene = nullptr;

			void SetUp() override
			{
				// The base fixture comes first because the state and the map used further down are
				// its members.
				CustomerKitchenTest::SetUp();
				this->stage.start();
				// The customers' figures name pictures this dataset does not have.
				vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
				// The layouts have to exist before a scene's setup, which looks up its containers
				// by the names written here.
				ViewTest::writeDataset("kitchen_scene.gui", R"(	<Container name="root" rect="0,0,800,600">
		<Container name="main" rect="0,0,800,600">
			<Container name="map_layers" rect="0,0,800,600"/>
			<Container name="overlays" rect="0,0,800,600"/>
		</Container>
	</Container>
)");
				for (const char* name : {"panel_message", "panel_dynamic", "panel_gui", "panel_finish", "panel_pause"})
				{
					ViewTest::writeDataset(std::string(name) + ".gui", "\t<Container name=\"root\" rect=\"0,0,800,600\"/>\n");
				}
				this->temp = std::make_unique<TempState>();
				// The globals hold plain pointers to objects owned by the fixture. TearDown sets
				// each global to null before it destroys the object behind it.
				tarvos::tempState = this->temp.get();
				this->input = std::make_unique<vantor::Input>();
				vantor::input = this->input.get();
				this->manager = std::make_unique<AdoptingManager>(nullptr, false);
				vantor::sceneManager = this->manager.get();
				gameSaves() = 0;
				profileSaves() = 0;
				// Installed again for each test, so a replacement such as the one in the resume
				// test does not carry over.
				gameSaveAction() = []() { ++gameSaves(); };
				this->floor = new tarvos::game::MapLayer();
				this->floor->dataName = "floor";
				// The layer is entered in the list and in the name lookup by hand; the two must
				// agree on the same object.
				this->map->mapLayers.add(this->floor);
				this->map->mapLayersByName["floor"] = this->floor;
				this->level.name = "first";
				this->level.timeLimit = 60;
				// The thresholds pair up with the rewards below, and rewards add up: 150 points
				// pass the first threshold for 10, while 320 points pass all three for 10 + 20 +
				// 30 = 60.
				this->level.scores = {100, 200, 300};
				this->level.scoreRewards = {10, 20, 30};
				this->level.unlocks = {"second"};
				this->state->level = &this->level;
			}
			void TearDown() override
			{
				// Teardown runs against the order of SetUp: the scene goes first, while the
				// manager, the input, the temporary state and the UI are still there for its
				// destructor.
				this->dropScene();
				this->state->level = nullptr;
				vantor::sceneManager = nullptr;
				this->manager.reset();
				vantor::input = nullptr;
				this->input.reset();
				tarvos::tempState = nullptr;
				this->temp.reset();
				this->stage.stop();
				CustomerKitchenTest::TearDown();
			}
			// The scene goes while the UI library still runs.
			void dropScene()
			{
				// The manager lets go before the delete, so it never holds a pointer to a
				// destroyed scene. Calling this twice is fine, since the pointer is null
				// afterwards and deleting null does nothing.
				this->manager->adopt(nullptr);
				delete this->scene;
				this->scene = nullptr;
			}
			void makeScene()
			{
				// Setup reads the state as it is now, so flags such as levelStarted have to be set
				// before this call. The manager gets the scene before setup runs.
				this->scene = new Level();
				this->manager->adopt(this->scene);
				try
				{
					this->scene->setup();
				}
				catch (const dorvik::_Exception& e)
				{
					// FAIL returns from the function it stands in, which must return void. It ends
					// this helper and marks the test as failed, but the test body carries on.
					FAIL() << e.getMessage();
				}
			}
			void frame(float seconds = 0.5f)
			{
				// The length of the frame is given by hand, so no real clock is involved. Input is
				// updated before the scene, so the scene sees mouse events queued since the last
				// frame.
				this->manager->timeDelta = seconds;
				this->input->update();
				try
				{
					this->scene->update();
				}
				catch (const dorvik::_Exception& e)
				{
					FAIL() << e.getMessage();
				}
			}
			// Counts the observers of one object that are a T or derived from it, so other kinds
			// of observer on the same object do not disturb the number. Needs a living scene.
			template <class T> int viewsOf(vantor::IObservable* observed) const
			{
				int count = 0;
				for (vantor::Observer* observer : this->scene->getObserverset()->getObserversOf(observed))
				{
					count += (dynamic_cast<T*>(observer) != nullptr ? 1 : 0);
				}
				return count;
			}
			// A running level, time not up.
			void running() { this->state->levelStarted = true; }
		};

		TEST_F(GameSceneTest, TheAutosaveRunsInTheFrameThatCrossesFifteenSeconds)
		{
			// Must come before makeScene, so that setup meets a level that has already started.
			this->running();
			this->makeScene();
			// Setup of a new level saves once by itself, so the autosave is measured from here.
			int setupSaves = gameSaves();
			// With frames of 0.5 the time goes 14.3, 14.8, 15.3, 15.8. Only the second frame
			// crosses 15, so the third must not save again.
			this->scene->time = 14.3f;
			this->frame();
			EXPECT_FLOAT_EQ(14.8f, this->scene->time);
			EXPECT_EQ(setupSaves, gameSaves());
			this->frame();
			EXPECT_EQ(setupSaves + 1, gameSaves());
			EXPECT_EQ(1, profileSaves());
			this->frame();
			EXPECT_EQ(setupSaves + 1, gameSaves());
		}

		TEST_F(GameSceneTest, ANewLevelIsSavedAtSetupAndOnFocusLossButNotAfterItFinished)
		{
			this->running();
			this->makeScene();
			// This one save comes from setup; no frame has run yet.
			EXPECT_EQ(1, gameSaves());
			// Losing focus saves, gaining it does not. Once the state is finished, neither losing
			// focus nor leaving the scene adds a save.
			this->scene->onFocusChanged(false);
			EXPECT_EQ(2, gameSaves());
			this->scene->onFocusChanged(true);
			EXPECT_EQ(2, gameSaves());
			this->state->finished = true;
			this->scene->onFocusChanged(false);
			this->scene->finish();
			EXPECT_EQ(2, gameSaves());
		}

		TEST_F(GameSceneTest, LeavingARunningLevelSavesTheGameAndTheProfilesUnlessSavingIsOff)
		{
			struct Case
			{
				bool savingEnabled;
				bool finished;
				int gameSaves;
				int profileSaves;
			};
			// The three rows are a running level, a finished one and one with saving switched off;
			// only the first may write anything.
			const Case cases[] = {{true, false, 1, 1}, {true, true, 0, 0}, {false, false, 0, 0}};
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(testing::Message() << entry.savingEnabled << " " << entry.finished);
				// The state is shared by all rounds, so the finished flag of the second row has to
				// be undone before the next scene is set up.
				this->state->finished = false;
				this->running();
				this->makeScene();
				this->scene->savingEnabled = entry.savingEnabled;
				this->state->finished = entry.finished;
				// Taken after setup, so that its save of the new level is not counted as the save
				// on leaving.
				const int games = gameSaves();
				const int profiles = profileSaves();
				this->scene->finish();
				EXPECT_EQ(games + entry.gameSaves, gameSaves());
				EXPECT_EQ(profiles + entry.profileSaves, profileSaves());
				this->dropScene();
			}
		}

		TEST_F(GameSceneTest, TheViewsFollowTheObjectsCreatedAndDestroyedMidLevel)
		{
			data::MapItem* shelf = this->addMapItemData("view_shelf", "tomato", 5);
			shelf->size = ludra::Position2(40, 40);
			this->running();
			this->makeScene();
			// Both objects join the map after setup, so their views can only come from the frame
			// that follows.
			game::MapItem* station = this->addMapItem("shelf", "view_shelf", 2);
			station->mapLayer = this->floor;
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			guest->mapLayer = this->floor;
			this->frame();
			EXPECT_EQ(1, this->viewsOf<observer::MapItem>(station));
			EXPECT_EQ(1, this->viewsOf<observer::Customer>(guest));
			EXPECT_TRUE(this->scene->customers.has(guest));
			EXPECT_TRUE(this->scene->mapItems.has(station));
			// A second frame adds no second view.
			this->frame();
			EXPECT_EQ(1, this->viewsOf<observer::MapItem>(station));
			// The flag only asks for removal; the next frame carries it out. From then on the
			// pointer serves just for comparison and is not followed.
			guest->destructionQueued = true;
			this->frame();
			EXPECT_FALSE(this->scene->customers.has(guest));
			EXPECT_EQ(1, this->viewsOf<observer::MapItem>(station));
		}

		TEST_F(GameSceneTest, AtTheEndTheProfileKeepsTheBestResultAndEarnsTheRewardDifference)
		{
			struct Case
			{
				int score;
				int best;
				int stars;
				int currency;
				int gain;
			};
			// The rows build on each other because the profile is kept between them. 150 earns 10.
			// 50 changes nothing. 320 is worth 60 in total, of which 10 is already paid, so the
			// gain is 50.
			const Case cases[] = {
			    {150, 150, 1, 10, 10},
			    // Lower: nothing earned, best kept.
			    {50, 150, 1, 10, 0},
			    {320, 320, 3, 60, 50},
			};
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.score);
				// The previous round ended the level in the shared state. Without this reset the
				// next scene would start out finished.
				this->state->finished = false;
				this->state->levelFailed = false;
				this->state->running = false;
				this->state->loaded = false;
				this->state->time = 0.0;
				this->running();
				this->makeScene();
				this->state->score = entry.score;
				// One frame of 0.5 takes the time from 59.8 to 60.3, past the limit of 60.
				this->state->time = 59.8;
				this->frame();
				EXPECT_TRUE(this->state->finished);
				EXPECT_EQ(entry.best, ludra::Profile::getIntMap("LevelsScores")["first"]);
				EXPECT_EQ(entry.stars, ludra::Profile::getIntMap("LevelsStars")["first"]);
				// Still a single entry after the third round: solving the level again does not
				// list it twice.
				EXPECT_EQ(darray<dstr>{"first"}, ludra::profile->getArray("LevelsSolved"));
				EXPECT_TRUE(ludra::profile->getArray("LevelsUnlocked").has("second"));
				EXPECT_EQ(entry.currency, ludra::Profile::getInt("Currency"));
				EXPECT_EQ(entry.gain, this->temp->lastCurrencyGain);
				EXPECT_TRUE(this->scene->finishMenu->isVisible());
				EXPECT_EQ(1, this->scene->timeUps);
				this->dropScene();
			}
		}

		TEST_F(GameSceneTest, AFailedLevelWritesNothingAndStillShowsTheFinishMenu)
		{
			this->running();
			this->makeScene();
			this->state->levelFailed = true;
			// Above all three thresholds, so the empty profile below is due to the failure and not
			// to a low score.
			this->state->score = 500;
			this->frame();
			EXPECT_TRUE(this->state->finished);
			EXPECT_TRUE(ludra::Profile::getIntMap("LevelsScores").empty());
			EXPECT_EQ(0, ludra::Profile::getInt("Currency"));
			EXPECT_TRUE(this->scene->finishMenu->isVisible());
		}

		TEST_F(GameSceneTest, AfterTheTimeIsUpTheLevelWaitsForTheLastCustomers)
		{
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			guest->mapLayer = this->floor;
			// The guest is seated before the scene exists and is still waiting when the time runs
			// out.
			this->seatWaiting(guest, {"bread"});
			this->running();
			this->makeScene();
			this->state->time = 59.8;
			this->frame();
			// The end of time has been reported once, but the level stays open while the guest is
			// there.
			EXPECT_FALSE(this->state->finished);
			EXPECT_EQ(1, this->scene->timeUps);
			// Once the guest is gone the level may finish. The time is still past the limit in
			// these frames, yet the report must not be repeated.
			guest->destructionQueued = true;
			this->frame();
			this->frame();
			EXPECT_TRUE(this->state->finished);
			EXPECT_EQ(1, this->scene->timeUps);
		}

		TEST_F(GameSceneTest, AClickOnAStationActivatesIt)
		{
			data::MapItem* shelf = this->addMapItemData("bell_stand", "tomato");
			shelf->size = ludra::Position2(40, 40);
			auto* bell = new Bell();
			bell->_setDataObject(shelf);
			bell->id = "bell";
			bell->mapLayer = this->floor;
			bell->imageName = "tomato";
			bell->setMapPosition(ludra::Position2(200, 300));
			this->map->addMapObject(bell);
			this->running();
			this->makeScene();
			// This frame runs before the click so that the station is already part of the scene
			// when the mouse goes down.
			this->frame();
			// Aims at the middle of the station. Press and release get a frame each, so the scene
			// sees them as two separate changes.
			this->input->position = mvec2(bell->getX() + bell->getWidth() * 0.5f, bell->getY() + bell->getHeight() * 0.5f);
			this->input->onMouseDown(vessa::Key::MouseL);
			this->frame();
			this->input->onMouseUp(vessa::Key::MouseL);
			this->frame();
			EXPECT_EQ(1, bell->rings);
			// Input is off while a script of the game runs.
			this->state->interpreter = new tarvos::Interpreter();
			this->state->interpreter->paused = true;
			this->input->onMouseDown(vessa::Key::MouseL);
			this->frame();
			this->input->onMouseUp(vessa::Key::MouseL);
			this->frame();
			EXPECT_EQ(1, bell->rings);
		}

		TEST_F(GameSceneTest, DuringATutorialOnlyTheListedStationActsAndARefusedClickDoesNotRepeatTheLastOne)
		{
			data::MapItem* shelf = this->addMapItemData("bell_stand", "tomato");
			shelf->size = ludra::Position2(40, 40);
			// Both stations are 40 wide and stand 200 apart, so a click on the middle of one
			// cannot touch the other.
			auto bellAt = [&](const char* id, int x)
			{
				auto* bell = new Bell();
				bell->_setDataObject(shelf);
				bell->id = id;
				bell->mapLayer = this->floor;
				bell->imageName = "tomato";
				bell->setMapPosition(ludra::Position2(x, 300));
				this->map->addMapObject(bell);
				return bell;
			};
			Bell* pot = bellAt("pot", 200);
			Bell* register_ = bellAt("register", 400);
			this->running();
			this->makeScene();
			this->frame();
			auto click = [&](Bell* bell)
			{
				this->input->position = mvec2(bell->getX() + bell->getWidth() * 0.5f, bell->getY() + bell->getHeight() * 0.5f);
				this->input->onMouseDown(vessa::Key::MouseL);
				this->frame();
				this->input->onMouseUp(vessa::Key::MouseL);
				this->frame();
			};
			// The filter reads the framework's own pointers; put back however the test ends.
			vantor::gameState = this->state.get();
			vantor::tempState = this->temp.get();
			// A destructor does the clean-up because a failed ASSERT returns early and would skip
			// plain statements at the end of the test.
			struct Restore
			{
				~Restore()
				{
					vantor::gameState = nullptr;
					vantor::tempState = nullptr;
				}
			} restore;
			// Two step numbers are in play: the temporary state holds the step being shown, and
			// the game state takes over that number once a click is accepted. A refused click
			// leaves the latter at 0.
			this->state->tutorialActive = true;
			this->temp->selectObjectData = darray<dstr>{"pot"};
			this->temp->tutorialStepIndex = 1;

			click(register_);
			EXPECT_EQ(0, register_->rings) << "not this step's station";
			EXPECT_EQ(0, this->state->tutorialStepIndex);
			click(pot);
			EXPECT_EQ(1, pot->rings);
			EXPECT_EQ(1, this->state->tutorialStepIndex) << "the accepted click hands the step over";

			// The next step waits for its object: nothing is listed, nothing acts.
			this->temp->selectObjectData.clear();
			click(pot);
			click(register_);
			EXPECT_EQ(1, pot->rings);
			EXPECT_EQ(0, register_->rings);

			// The register's step: a click on the pot, still the selection, does not take the cook there again.
			this->temp->selectObjectData = darray<dstr>{"register"};
			this->temp->tutorialStepIndex = 2;
			// The pot was the last station accepted. Clicking it now must neither ring it again
			// nor advance the step; the register's click then does advance it, to 2.
			click(pot);
			EXPECT_EQ(1, pot->rings);
			click(register_);
			EXPECT_EQ(1, register_->rings);
			EXPECT_EQ(2, this->state->tutorialStepIndex);

			// The tutorial over, every station takes its click.
			this->state->tutorialActive = false;
			this->temp->selectObjectData.clear();
			click(pot);
			EXPECT_EQ(2, pot->rings);
		}

		TEST_F(GameSceneTest, AClickOnATableWithoutAnActivationOfItsOwnServesTheGroupSeatedThere)
		{
			data::MapItem* stand = this->addMapItemData("table_stand", "tomato");
			stand->size = ludra::Position2(60, 40);
			// The answer is false at first, so the click falls through to the seats around the
			// table.
			auto* table = new Table();
			table->_setDataObject(stand);
			table->id = "table";
			table->mapLayer = this->floor;
			table->imageName = "tomato";
			table->setMapPosition(ludra::Position2(300, 300));
			this->map->addMapObject(table);
			auto* cook = new tarvos::game::MapObject();
			cook->id = "cook";
			this->map->addMapObject(cook);
			// The cook has to be the map's player, since serving queues its script on the player's
			// interpreter.
			this->map->player = cook;
			// The serving scripts stay queued: this kitchen runs no Lua.
			cook->interpreter->paused = true;
			// Seats owned by the map, three places in a row each, the last the entrance with its activation node.
			auto seat = [&](const dstr& name, tarvos::game::Interactable* at, int row)
			{
				auto* made = new game::CustomerMultiQueue();
				made->dataName = name;
				made->activationObject = at;
				for (int i = 0; i < 3; ++i)
				{
					auto* position = new game::CustomerQueue::Position();
					position->node = this->map->graph->createNode(ludra::Position2(500 + 60 * i, row), "");
					if (i == 2)
					{
						position->activationNode = this->map->graph->createNode(ludra::Position2(500 + 60 * i, row + 50), "");
					}
					made->positions.add(position);
				}
				this->map->customerMultiQueues.add(made);
				return made;
			};
			// Three groups tell the cases apart: occupied at the table, empty at the table, and
			// occupied but tied to no object. Only the first may react to the click.
			game::CustomerMultiQueue* atTable = seat("at_table", table, 100);
			game::CustomerMultiQueue* emptyAtTable = seat("empty_at_table", table, 200);
			game::CustomerMultiQueue* elsewhere = seat("elsewhere", nullptr, 300);
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			game::Customer* other = this->addCustomer("other", "line_guest");
			ASSERT_TRUE(atTable->addCustomer(guest));
			ASSERT_TRUE(elsewhere->addCustomer(other));
			this->running();
			this->makeScene();
			this->frame();
			auto click = [&]()
			{
				this->input->position = mvec2(table->getX() + table->getWidth() * 0.5f, table->getY() + table->getHeight() * 0.5f);
				this->input->onMouseDown(vessa::Key::MouseL);
				this->frame();
				this->input->onMouseUp(vessa::Key::MouseL);
				this->frame();
			};

			click();
			EXPECT_EQ(1, table->tries);
			// The seat at the table took its lock on the table and sent the cook; the others did nothing.
			EXPECT_EQ(1, table->activationLocks);
			// The script is counted rather than run, as the interpreter is paused; the lock it
			// goes with therefore stays on the table.
			EXPECT_EQ(1, cook->interpreter->scripts.size());
			EXPECT_EQ(0, guest->activationLocks);
			EXPECT_EQ(0, other->activationLocks);
			EXPECT_EQ(0, emptyAtTable->customers.size());

			// A table whose own activation works is not a way to the seats.
			table->answer = true;
			click();
			EXPECT_EQ(2, table->tries);
			// The first lock is still held, and the accepted activation adds its own. The script
			// count stays at 1, which shows that no seat was served this time.
			EXPECT_EQ(2, table->activationLocks);
			EXPECT_EQ(1, cook->interpreter->scripts.size());
		}

		ludra::SaveManager*& saves()
		{
			// Gives the save action access to the manager that lives on the resume test's stack.
			// The action follows the pointer unchecked, so it must be set before a scene saves.
			static ludra::SaveManager* manager = nullptr;
			return manager;
		}

		TEST_F(GameSceneTest, ResumingFromTheSaveShowsTheSameCustomersAndInventory)
		{
			ludra::SaveManager manager;
			manager.path = "save/";
			saves() = &manager;
			// Replaces the counting action, so the saves asked for by the scene really write the
			// state to the file.
			gameSaveAction() = []() { saves()->save(tarvos::gameState, "save/game.sav"); };
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			guest->mapLayer = this->floor;
			this->seatWaiting(guest, {"bread"});
			this->state->items.add(this->newItem("cheese"));
			this->running();
			this->makeScene();
			this->frame();
			// Losing focus is what writes the final save here. The scene is then dropped before
			// the state is cleared, so no view is left watching objects of the old map.
			this->scene->onFocusChanged(false);
			this->dropScene();
			// The live state moves on before the load.
			this->state->_clear();
			this->state->map = new game::Map();
			this->state->map->setOwner(this->state.get());
			ASSERT_TRUE(manager.load("save/game.sav"));
			ASSERT_TRUE(this->state->reload());
			// The level is connected again by hand after the reload, before the new scene's setup
			// needs it.
			this->state->level = &this->level;
			// The fixture's map pointer still refers to the map from before the load, so it has to
			// follow the state to the new one.
			this->map = this->state->gameMap;
			this->makeScene();
			this->frame();
			saves() = nullptr;
			ASSERT_EQ(1, this->scene->customers.size());
			game::Customer* resumed = this->scene->customers[0];
			EXPECT_EQ("guest", resumed->id);
			// A different address shows that the customer was rebuilt from the file and is not the
			// old object; the id and the order show that it is the same guest.
			EXPECT_NE(guest, resumed);
			EXPECT_EQ(darray<dstr>{"bread"}, resumed->getCurrentOrderNames());
			EXPECT_EQ(1, this->viewsOf<observer::Customer>(resumed));
			EXPECT_EQ(darray<dstr>{"cheese"}, namesOf(this->state->items));
		}

		TEST_F(GameSceneTest, TheObjectsDebugViewShowsPatienceAndProcessingBars)
		{
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			// The sizes give the full width of the bars: 20 for the guest's patience and 30 for
			// the pot's progress.
			guest->customerData->size = ludra::Position2(20, 10);
			guest->mapLayer = this->floor;
			this->seatWaiting(guest, {"bread"});
			guest->timeWaited = 20.0f;
			guest->maxMood = 5;
			data::MapItemProcessor* potData = this->addProcessorData("debug_pot", "tomato", "tomato_soup", 5.0f, 5.0f);
			potData->size = ludra::Position2(30, 20);
			game::MapItemProcessor* pot = this->addProcessor("pot", "debug_pot");
			pot->mapLayer = this->floor;
			// The pot needs a matching definition for its tomato before there is a process to
			// show.
			ASSERT_TRUE(pot->_findDefinition(this->newItem("tomato")));
			this->running();
			this->makeScene();
			this->scene->_createObjectsDebugView();
			ASSERT_NE(nullptr, this->scene->timersDebugView);
			struct Case
			{
				float processing;
				vessa::Color color;
				float width;
			};
			// The processor has two spans of 5. At 2.5 the first is half done: 30 * 2.5 / 5 = 15
			// in green. At 7.5 the second is half done: 30 * (7.5 - 5) / 5 = 15 in orange.
			const Case cases[] = {{2.5f, vessa::Color(0, 255, 0, 128), 15.0f}, {7.5f, vessa::Color(255, 128, 0, 128), 15.0f}};
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.processing);
				// Set directly and drawn without a frame in between, so the time cannot move on
				// before the bar is measured.
				pot->processingTime = entry.processing;
				::support::DrawRecorder* recorder = ::support::DrawRecorder::install();
				this->scene->getRoot()->draw();
				std::vector<float> patience;
				std::vector<float> progress;
				for (const auto& call : recorder->calls)
				{
					// Bars are recognised by their fill colour alone, so the patience bar and the
					// progress bar are collected separately from the same drawing pass. The
					// expected patience is 20 * 30 / 50 = 12.
					if (call.filled && call.color == vessa::Color(255, 0, 0, 128))
					{
						patience.push_back(call.rect.w);
					}
					if (call.filled && call.color == entry.color)
					{
						progress.push_back(call.rect.w);
					}
				}
				vessa::renderSystem->setRenderInterceptor(nullptr);
				// Thirty of the fifty seconds of patience are left.
				EXPECT_EQ(std::vector<float>{12.0f}, patience);
				EXPECT_EQ(std::vector<float>{entry.width}, progress);
			}
			this->scene->_destroyObjectsDebugView();
			EXPECT_EQ(nullptr, this->scene->timersDebugView);
		}

		// The line lists drawn, with their colour, besides the rectangles.
		class LineRecorder : public ::support::DrawRecorder
		{
		public:
			struct Lines
			{
				vessa::Color color;
				std::vector<mvec2> points;
			};
			std::vector<Lines> lines;

			// Copies the points out during the call, because the vertices belong to the caller.
			// Operations other than line lists are not stored here.
			bool render(const vessa::RenderOperation& operation, const vessa::PlainVertex* vertices, int count,
			            const vessa::Color& color) override
			{
				if (operation == vessa::RenderOperation::LineList)
				{
					Lines entry{color, {}};
					for (int i = 0; i < count; ++i)
					{
						entry.points.push_back(mvec2(vertices[i].x, vertices[i].y));
					}
					this->lines.push_back(entry);
				}
				return false;
			}
			using ::support::DrawRecorder::render;
		};

		TEST_F(GameSceneTest, TheGraphDebugViewMarksWhereCustomersStandAndWhereTheyAreServedFrom)
		{
			// One queue of each kind, owned by the map.
			auto* line = new game::CustomerSingleQueue();
			line->dataName = "line";
			auto* seat = new game::CustomerMultiQueue();
			seat->dataName = "seat";
			auto place = [&](game::CustomerQueue* queue, ludra::Position2 at, const ludra::Position2* servedFrom)
			{
				auto* position = new game::CustomerQueue::Position();
				position->node = this->map->graph->createNode(at, "");
				// Without a serving point the place gets no activation node, which is the second
				// way to end up with a square.
				if (servedFrom != nullptr)
				{
					position->activationNode = this->map->graph->createNode(*servedFrom, "");
				}
				queue->positions.add(position);
			};
			// In map coordinates y grows downwards, so this point lies 50 below its place at (100,
			// 100).
			const ludra::Position2 below(100, 150);
			const ludra::Position2 same(200, 100);
			place(line, ludra::Position2(100, 100), &below);
			place(line, ludra::Position2(200, 100), &same);
			place(seat, ludra::Position2(300, 100), nullptr);
			// A place whose node a damaged map lost is passed over.
			seat->positions.add(new game::CustomerQueue::Position());
			this->map->customerSingleQueues.add(line);
			this->map->customerMultiQueues.add(seat);
			this->running();
			this->makeScene();
			this->scene->_createGraphDebugView();
			ASSERT_NE(nullptr, this->scene->graphDebugView);
			ASSERT_NE(nullptr, this->scene->queuesDebugView);
			const vessa::Color mark(255, 0, 255, 160);
			// The view draws relative to its pivot, so the pivot is subtracted from all expected
			// map positions.
			const mvec2 shift = this->scene->queuesDebugView->getPivot();
			// Draws the scene once with a fresh recorder and appends what carries the mark colour.
			// The lists are not emptied here, so the caller clears them before a second pass.
			auto drawn = [&](std::vector<mrect>& squares, std::vector<mvec2>& points)
			{
				auto* recorder = new LineRecorder();
				vessa::renderSystem->setRenderInterceptor(recorder);
				this->scene->getRoot()->draw();
				for (const auto& call : recorder->calls)
				{
					if (call.filled && call.color == mark)
					{
						squares.push_back(call.rect);
					}
				}
				for (const auto& entry : recorder->lines)
				{
					if (entry.color == mark)
					{
						points.insert(points.end(), entry.points.begin(), entry.points.end());
					}
				}
				vessa::renderSystem->setRenderInterceptor(nullptr);
			};
			std::vector<mrect> squares;
			std::vector<mvec2> points;
			// Expected are two squares of 8 centred on their places, (200, 100) giving a corner at
			// (196, 96), and three line segments for one arrow, which makes six points. The place
			// without a node adds nothing.
			drawn(squares, points);

			// Served where the customer stands (the same point, or no serving point): a square.
			EXPECT_EQ((std::vector<mrect>{mrect(196.0f, 96.0f, 8.0f, 8.0f) - shift, mrect(296.0f, 96.0f, 8.0f, 8.0f) - shift}), squares);
			// Served from below: an arrow up to the place, its head strokes 30 degrees either side.
			ASSERT_EQ(6u, points.size());
			EXPECT_EQ(mvec2(100.0f, 150.0f) - shift, points[0]);
			EXPECT_EQ(mvec2(100.0f, 100.0f) - shift, points[1]);
			// The head strokes are 12 long: 12 * sin 30° = 6 to the side and 12 * cos 30° = about
			// 10.39 down. From the tip at (100, 100) they end near (94, 110.39) and (106, 110.39).
			const float side = 12.0f * std::sin(3.14159265f / 6.0f);
			const float down = 12.0f * std::cos(3.14159265f / 6.0f);
			// Points come in pairs, so 2 and 4 are the starts of the head strokes, both at the
			// tip, and 3 and 5 are their ends.
			for (int i : {2, 4})
			{
				EXPECT_EQ(mvec2(100.0f, 100.0f) - shift, points[i]);
			}
			EXPECT_NEAR(100.0f - side - shift.x, points[3].x, 1e-3f);
			EXPECT_NEAR(100.0f + side - shift.x, points[5].x, 1e-3f);
			for (int i : {3, 5})
			{
				EXPECT_NEAR(100.0f + down - shift.y, points[i].y, 1e-3f);
			}

			// Removing the graph view takes the queue view with it, and a second drawing pass must
			// then find no mark at all.
			this->scene->_destroyGraphDebugView();
			EXPECT_EQ(nullptr, this->scene->queuesDebugView);
			squares.clear();
			points.clear();
			drawn(squares, points);
			EXPECT_TRUE(squares.empty());
			EXPECT_TRUE(points.empty());
		}

		TEST_F(GameSceneTest, UsedItemsAreRecordedWithTheirComboSequence)
		{
			this->running();
			this->makeScene();
			this->state->items.add(this->newItem("sandwich"));
			this->frame();
			darray<dstr> used = ludra::profile->getArray("ItemsUsed");
			EXPECT_TRUE(used.has("sandwich"));
			// More than the sandwich itself must be listed, since its combo sequence is recorded
			// along with it.
			EXPECT_GT(used.size(), 1);
			// The item is still in the inventory in the next frame. As it is already recorded, the
			// profile must not be saved again.
			int saves = profileSaves();
			this->frame();
			EXPECT_EQ(saves, profileSaves());
		}
	} // namespace
} // namespace kelda::test
