/*
 * Drives scene::Map through real frames against a small map and checks the views, Lua hooks, log
 * lines and draw calls that come out. The fixture fills a map first, then makeScene() builds a
 * LevelScene, hands it to an AdoptingManager and sets it up, and frame() advances the input and
 * then the scene. What is on the map before makeScene() is handled by the setup, while later
 * changes to the map are picked up by a frame. Lua hooks report into the global table calls, which
 * SetUp creates empty. The pointers in the vantor namespace are shared state, so TearDown puts
 * them back to null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bindra/State.h"
#include "dorvik/Exception.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "support/FakeRenderSystem.h"
#include "support/MapViewFixture.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObjectGroup.h"
#include "tarvos/observer/MapLayer.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectCallbackObject.h"
#include "vessaui/ObjectContainer.h"

namespace tarvos::test
{
	namespace
	{
		// A manager that takes a scene without a switch.
		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			// Writes the manager's pointer directly. Passing nullptr takes the scene back without
			// deleting it, which a test needs before it deletes the scene itself.
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		// A concrete map scene for the tests. It recreates itself as its own type and opens the
		// button handler to direct calls.
		class LevelScene : public scene::Map
		{
		public:
			// A count and not a flag, so that a test can tell one notification from several.
			int nextMapPrepared = 0;

			LevelScene() : scene::Map("scene37_level")
			{
				// These names have to match objects in the scene's dataset. The tests look up the
				// same three names through getDataset().
				this->mainObjectName = "main";
				this->mapLayersObjectName = "map_layers";
				this->overlaysObjectName = "overlays";
			}
			vantor::scene::Base* recreate() override { return new LevelScene(); }
			void _onNextMapPrepared() override { ++this->nextMapPrepared; }
			// Passes the handler's result on, so a test can click without any pointer input and
			// see whether the click was taken.
			bool click(vessaui::Object* object) { return this->_onButtonClick(object); }
		};

		// Lives outside the fixture because hookScene() is a plain C function for Lua and cannot
		// reach a test's members.
		scene::Map* expectedHookScene = nullptr;

		// hookScene(): whether the hook scene is the test's scene.
		int hookScene(lua_State* state)
		{
			// The null check matters when no scene is expected: two null pointers are equal, and
			// the comparison alone would then report true.
			lua_pushboolean(state, scene::Map::luaHookScene != nullptr && scene::Map::luaHookScene == expectedHookScene);
			// Tells Lua that one value on the stack is the result.
			return 1;
		}

		class MapSceneTest : public MapViewTest
		{
		protected:
			// Borrowed: scenes owns the manager. This copy keeps the derived type, which adopt()
			// needs.
			AdoptingManager* manager = nullptr;
			std::unique_ptr<vantor::Input> input;
			// Null until makeScene(), so that a test can fill the map before the scene sees it.
			LevelScene* scene = nullptr;
			game::MapLayer* back = nullptr;
			game::MapLayer* front = nullptr;

			void SetUp() override
			{
				// Set ahead of the base SetUp, so that it already holds while that runs.
				this->loadDataset = false;
				MapViewTest::SetUp();
				this->input = std::make_unique<vantor::Input>();
				vantor::input = this->input.get();
				auto owned = std::make_unique<AdoptingManager>(nullptr, false);
				// Taken before the move, because owned is empty afterwards.
				this->manager = owned.get();
				this->scenes = std::move(owned);
				vantor::sceneManager = this->manager;
				this->back = this->addLayer("back");
				this->back->imageName = "floor";
				this->front = this->addLayer("front");
				// Global in Lua, so the hooks written by defineHooks() can call it by name.
				lua_register(bindra::L, "hookScene", &hookScene);
				ASSERT_EQ(this->run("calls = {}"), "");
			}
			void TearDown() override
			{
				// The scene goes while the UI library still runs.
				this->state->_clear();
				this->scenes.reset();
				vantor::sceneManager = nullptr;
				// The global is cleared before the object behind it is destroyed, so it does not
				// point at a dead input in between.
				vantor::input = nullptr;
				this->input.reset();
				expectedHookScene = nullptr;
				MapViewTest::TearDown();
			}
			// The layer may be null or one the map does not hold. Both are used to get objects
			// that end up without a view.
			game::Interactable* addOn(const dstr& id, game::MapLayer* layer)
			{
				game::Interactable* cook = this->addCook(id);
				cook->mapLayer = layer;
				return cook;
			}
			void makeScene()
			{
				// The expected scene and the manager's scene are both set before setup(), so
				// whatever runs during the setup already finds the new scene in place.
				this->scene = new LevelScene();
				expectedHookScene = this->scene;
				this->manager->adopt(this->scene);
				this->scene->setup();
			}
			void frame()
			{
				// A fixed step of one sixtieth of a second keeps the frames independent of the
				// machine's speed.
				this->manager->timeDelta = 1.0f / 60.0f;
				// The input goes first, so that key events queued before the call count for this
				// frame of the scene.
				this->input->update();
				try
				{
					this->scene->update();
				}
				catch (const dorvik::_Exception& e)
				{
					// FAIL() returns from frame() only. The test is marked as failed but goes on
					// with its next statement.
					FAIL() << e.getMessage();
				}
			}
			// What drawing the scene's UI tree sent to the render system.
			std::vector<DrawRecorder::Draw> drawScene()
			{
				auto* recorder = new DrawRecorder();
				// The render system owns it until it is replaced.
				this->render->setRenderInterceptor(recorder);
				this->scene->getRoot()->draw();
				// Copied while the recorder still exists, since replacing the interceptor on the
				// next line ends its life.
				std::vector<DrawRecorder::Draw> draws = recorder->draws;
				this->render->setRenderInterceptor(nullptr);
				return draws;
			}
			// Lends the recorder's own filter to a list taken earlier. The recorder here stays on
			// the stack and is not given to the render system, so no ownership is involved.
			static std::vector<DrawRecorder::Draw> of(const std::vector<DrawRecorder::Draw>& draws, const std::string& kind,
			                                          const vessa::Color& color)
			{
				DrawRecorder filter;
				filter.draws = draws;
				return filter.of(kind, color);
			}
			void pressF5()
			{
				// Both events arrive before one update, so a call stands for one complete press
				// and one step of the debug views.
				this->input->onKeyDown(vessa::Key::F5);
				this->input->onKeyUp(vessa::Key::F5);
				this->frame();
			}
			// Gives null for an object without an observer, which tests use to show that it has no
			// view.
			vessaui::Object* viewOf(game::MapObject* mapObject)
			{
				observer::MapObject* observer = this->scene->getObserver(mapObject);
				return (observer != nullptr ? observer->container : nullptr);
			}
			// Has no null check, unlike viewOf(), so the layer must already have an observer.
			vessaui::Object* layerView(game::MapLayer* layer) { return this->scene->getObserver(layer)->imageBox; }
			// The map's hook functions each append their name, and whether the hook scene is set, to calls.
			void defineHooks(const dstr& environment)
			{
				for (const char* hook :
				     {"_onSceneStartUpdate", "_onSceneUpdateInput", "_onSceneUpdateLogic", "_onSceneUpdateDisplay", "_onSceneFinishUpdate"})
				{
					// The hook name is filled in twice, as the function's name and as the text it
					// appends. With "Frame_Map" the first hook adds "_onSceneStartUpdate+" when
					// hookScene() is true and "_onSceneStartUpdate-" when it is not.
					ASSERT_EQ(this->run(dorvik::format("%s.%s = function() calls[#calls + 1] = '%s' .. (hookScene() and '+' or '-') end",
					                                   environment.c_str(), hook, hook)),
					          "");
				}
			}
			// The order of the entries is the order of the calls, so one string comparison checks
			// both which hooks ran and in what sequence.
			dstr calls() { return this->eval("table.concat(calls, ',')"); }
		};

		TEST_F(MapSceneTest, EveryLayerAndObjectGetsAViewAndObjectsWithoutALayerAreReported)
		{
			game::Interactable* a = this->addOn("a", this->back);
			game::Interactable* b = this->addOn("b", this->front);
			game::Interactable* c = this->addOn("c", this->back);
			this->addOn("loose", nullptr);
			// Made without addLayer(), so the map does not know this layer and the scene builds no
			// view for it. The test deletes it itself.
			game::MapLayer* foreign = new game::MapLayer();
			foreign->dataName = "foreign";
			this->addOn("stray", foreign);
			this->makeScene();
			vessaui::Object* layers = this->scene->getDataset()->getObject("map_layers");
			EXPECT_EQ(this->layerView(this->back)->getParent(), layers);
			EXPECT_EQ(this->layerView(this->front)->getParent(), layers);
			EXPECT_EQ(this->viewOf(a)->getParent(), this->layerView(this->back));
			EXPECT_EQ(this->viewOf(b)->getParent(), this->layerView(this->front));
			EXPECT_EQ(this->viewOf(c)->getParent(), this->layerView(this->back));
			// Sorted by layer first and by order of adding second: a and c on the back layer come
			// before b on the front one, although b was added before c.
			EXPECT_EQ(this->scene->observedMapObjects, (darray<game::MapObject*>{a, c, b}));
			const darray<dstr> lines = this->lines("have no observer");
			// One line covers both objects. The assertion also guards the access to lines[0].
			ASSERT_EQ(lines.size(), 1);
			EXPECT_TRUE(
			    lines[0].contains("2 MapObject instances have no observer due to non-existent map layer assignments:\nloose,stray"));
			// Frames do not report them again, and do not fail on them.
			this->frame();
			this->frame();
			EXPECT_EQ(this->viewOf(this->map->getMapObject("stray")), nullptr);
			// "has no observer" is the wording for a single object found during a frame, unlike
			// the collected "have no observer" line from the setup.
			EXPECT_EQ(this->lines("has no observer").size(), 0);
			delete foreign;
		}

		TEST_F(MapSceneTest, AnObjectAddedOnALayerWithoutViewIsReportedOnceAndShownOnceItHasOne)
		{
			this->makeScene();
			// Added after the setup, so this layer has no view and d cannot get one on it.
			game::MapLayer* later = this->addLayer("later");
			game::Interactable* d = this->addOn("d", later);
			this->frame();
			// The second frame meets the same object again, which is what shows that the report is
			// not repeated.
			this->frame();
			EXPECT_EQ(this->viewOf(d), nullptr);
			EXPECT_EQ(this->lines("MapObject 'd' has no observer").size(), 1);
			// Moving the object to a layer with a view is enough. The next frame creates the
			// missing view there.
			d->mapLayer = this->front;
			this->frame();
			ASSERT_NE(this->viewOf(d), nullptr);
			EXPECT_EQ(this->viewOf(d)->getParent(), this->layerView(this->front));
		}

		// spawn(id, layer name): what the test installs.
		std::function<void(const char*, const char*)> spawner;

		int spawn(lua_State* state)
		{
			spawner(luaL_checkstring(state, 1), luaL_checkstring(state, 2));
			return 0;
		}

		TEST_F(MapSceneTest, AnObjectAScriptCreatesDuringAFrameIsShownInThatFrameUnderItsLayer)
		{
			this->makeScene();
			// Captures the fixture, so it is emptied at the end of the test and does not outlive
			// it.
			spawner = [this](const char* id, const char* layer) { this->addOn(id, this->map->getMapLayer(layer)); };
			lua_register(bindra::L, "spawn", &spawn);
			// The hook runs in each frame, and done keeps it from creating a second object with
			// the same id.
			ASSERT_EQ(this->run("Frame_Map._onSceneUpdateLogic = function() if not done then done = true spawn('new', 'front') end end"),
			          "");
			this->frame();
			game::MapObject* created = this->map->getMapObject("new");
			ASSERT_NE(created, nullptr);
			ASSERT_NE(this->viewOf(created), nullptr);
			EXPECT_EQ(this->viewOf(created)->getParent(), this->layerView(this->front));
			EXPECT_EQ(created->getWidth(), 40.0f);
			spawner = nullptr;
		}

		TEST_F(MapSceneTest, AQueuedObjectLosesItsViewBeforeTheMapDeletesIt)
		{
			game::Interactable* a = this->addOn("a", this->back);
			game::Interactable* b = this->addOn("b", this->back);
			// A selected object is the harder case: the temporary state's pointer must be dropped
			// along with the view, or it would point at a deleted object.
			this->temp->selected = a;
			this->makeScene();
			// A baseline taken after the setup, so the later checks count only the observers that
			// go with a and b.
			const int observers = this->scene->getObserverset()->getObservers().size();
			// Only marks the object. The frame below removes the view and then deletes the object,
			// so a must not be dereferenced after it.
			a->destructionQueued = true;
			this->frame();
			EXPECT_EQ(this->map->getMapObject("a"), nullptr);
			EXPECT_EQ(this->scene->getObserverset()->getObservers().size(), observers - 1);
			EXPECT_EQ(this->scene->observedMapObjects, (darray<game::MapObject*>{b}));
			EXPECT_EQ(this->temp->selected, nullptr);
			EXPECT_EQ(this->layerView(this->back)->getChildren().size(), 1);
			// Native code deleting through the queue at another time is caught by the hook too.
			b->destructionQueued = true;
			// No frame runs between this call and the count, so the observer has to go during the
			// deletion itself.
			this->map->destroyQueuedMapObjects();
			EXPECT_EQ(this->scene->getObserverset()->getObservers().size(), observers - 2);
			this->frame();
		}

		TEST_F(MapSceneTest, AMapThatIsEmptiedTakesEveryViewWithIt)
		{
			game::Interactable* a = this->addOn("a", this->back);
			this->addOn("b", this->front);
			this->temp->hovered = a;
			this->makeScene();
			this->map->reset();
			// Checked before any frame, which shows that the views leave during reset() and not in
			// a later update.
			EXPECT_TRUE(this->scene->getObserverset()->getObservers().empty());
			EXPECT_TRUE(this->scene->observedMapObjects.empty());
			EXPECT_TRUE(this->scene->getDataset()->getObject("map_layers")->getChildren().empty());
			EXPECT_EQ(this->temp->hovered, nullptr);
			this->frame();
			EXPECT_TRUE(this->scene->getObserverset()->getObservers().empty());
		}

		// As in the game, where no temporary state answers for the map: the views (and the highlight
		// boxes in them) still let go of the objects when the game state is cleared under the scene.
		TEST_F(MapSceneTest, ClearingTheStateWithoutATemporaryStateForTheMapTakesEveryViewWithIt)
		{
			game::Interactable* a = this->addOn("a", this->back);
			a->activationLocks = 1;
			this->addOn("b", this->front);
			// Removed before the scene is made, so the setup, the frame and the clearing all run
			// without it.
			this->state->mapTempState = nullptr;
			this->makeScene();
			this->frame();
			this->state->_clear();
			// The fixture's own pointer is dropped too, because the state's map went with the
			// clearing.
			this->map = nullptr;
			EXPECT_TRUE(this->scene->getObserverset()->getObservers().empty());
			EXPECT_TRUE(this->scene->observedMapObjects.empty());
			this->frame();
			// The draws are not compared. The point is that the remaining UI tree can be drawn
			// without its former objects.
			this->drawScene();
		}

		TEST_F(MapSceneTest, ALayerChangeMovesTheViewInTheNextDisplayPhase)
		{
			game::Interactable* a = this->addOn("a", this->back);
			this->makeScene();
			// Kept from before the change, so the test can show that the same view is given a new
			// parent and not replaced by another.
			vessaui::Object* view = this->viewOf(a);
			a->mapLayer = this->front;
			this->frame();
			EXPECT_EQ(this->viewOf(a), view);
			EXPECT_EQ(view->getParent(), this->layerView(this->front));
			EXPECT_EQ(this->layerView(this->back)->getChildren().size(), 0);
		}

		TEST_F(MapSceneTest, TheHooksRunInPhaseOrderWithTheSceneSetAndMissingOnesAreSilent)
		{
			this->defineHooks("Frame_Map");
			this->makeScene();
			// Starts from null, so each '+' below proves that the frame set the hook scene, and
			// the null afterwards that it put it back.
			scene::Map::luaHookScene = nullptr;
			this->frame();
			EXPECT_EQ(this->calls(),
			          "_onSceneStartUpdate+,_onSceneUpdateInput+,_onSceneUpdateLogic+,_onSceneUpdateDisplay+,_onSceneFinishUpdate+");
			EXPECT_EQ(scene::Map::luaHookScene, nullptr);
			// Covers two ways of having no hook: a field that is nil and a field that holds a
			// number. Both are skipped without a log line.
			ASSERT_EQ(this->run("calls = {} Frame_Map._onSceneUpdateLogic = nil Frame_Map._onSceneUpdateInput = 5"), "");
			// Leaves only the second frame's output for the last check.
			this->clearLog();
			this->frame();
			EXPECT_EQ(this->calls(), "_onSceneStartUpdate+,_onSceneUpdateDisplay+,_onSceneFinishUpdate+");
			EXPECT_EQ(this->lines("").size(), 0);
		}

		TEST_F(MapSceneTest, AHookThatFailsIsReportedAndTheFrameGoesOn)
		{
			this->defineHooks("Frame_Map");
			// Replaces the recording hook, so its entry is absent from calls while the display and
			// finish hooks still add theirs.
			ASSERT_EQ(this->run("Frame_Map._onSceneUpdateLogic = function() error('the soup boiled over') end"), "");
			this->makeScene();
			this->frame();
			EXPECT_EQ(this->calls(), "_onSceneStartUpdate+,_onSceneUpdateInput+,_onSceneUpdateDisplay+,_onSceneFinishUpdate+");
			EXPECT_EQ(this->lines("the soup boiled over").size(), 1);
			// The hook scene is reset even though a hook raised an error halfway through the
			// frame.
			EXPECT_EQ(scene::Map::luaHookScene, nullptr);
		}

		TEST_F(MapSceneTest, AMapWhoseNameIsNoLuaIdentifierGetsItsHooks)
		{
			this->map->name = "Level 1.a";
			// The space and the dot each become an underscore, so "Level 1.a" turns into
			// "Level_1_a".
			ASSERT_EQ(this->map->getLuaName(), "Level_1_a");
			// Has to exist before defineHooks(), which assigns fields in it.
			bindra::createEnvironment("Level_1_a");
			this->defineHooks("Level_1_a");
			this->makeScene();
			this->frame();
			EXPECT_EQ(this->calls(),
			          "_onSceneStartUpdate+,_onSceneUpdateInput+,_onSceneUpdateLogic+,_onSceneUpdateDisplay+,_onSceneFinishUpdate+");
		}

		TEST_F(MapSceneTest, APreparedNextMapRefusesInputRunsTheFinishHookAndRestartsTheScene)
		{
			this->defineHooks("Frame_Map");
			this->makeScene();
			// A pending switch, as a successful prepareMap leaves it.
			this->state->mapName = "Next Map";
			this->frame();
			// Four of the five hooks run: the input hook is left out, while the finish hook still
			// gets its turn.
			EXPECT_EQ(this->calls(), "_onSceneStartUpdate+,_onSceneUpdateLogic+,_onSceneUpdateDisplay+,_onSceneFinishUpdate+");
			EXPECT_FALSE(this->scene->inputAllowed);
			ASSERT_NE(this->manager->getNextScene(), nullptr);
			// The cast succeeds because the restart goes through recreate(), which LevelScene
			// overrides to return its own type.
			EXPECT_NE(dynamic_cast<LevelScene*>(this->manager->getNextScene()), nullptr);
			EXPECT_EQ(this->scene->nextMapPrepared, 1);
		}

		TEST_F(MapSceneTest, TheDestructorForgetsTheStatesPointersAndGivesTheMapAFreshEnvironment)
		{
			game::Interactable* a = this->addOn("a", this->back);
			ASSERT_EQ(this->run("Frame_Map.leftover = 7"), "");
			this->makeScene();
			this->temp->hovered = this->temp->pushed = this->temp->selected = a;
			// The manager must let go first, or it would still hold the scene after the delete.
			this->manager->adopt(nullptr);
			delete this->scene;
			this->scene = nullptr;
			EXPECT_EQ(this->temp->hovered, nullptr);
			EXPECT_EQ(this->temp->pushed, nullptr);
			EXPECT_EQ(this->temp->selected, nullptr);
			// The leftover is gone because the environment was replaced, and the next check shows
			// that the new one still reaches Lua's own functions such as print.
			EXPECT_EQ(this->eval("tostring(Frame_Map.leftover)"), "nil");
			EXPECT_EQ(this->eval("tostring(Frame_Map.print == print)"), "true");
		}

		TEST_F(MapSceneTest, FitRootTakesTheMapOffsetFromTheMainObjectCutToWholeNumbers)
		{
			this->makeScene();
			// Already in place after the setup, before any frame has run.
			EXPECT_EQ(this->temp->mapOffset, mvec2(12.0f, -30.0f));
			// Changed after the setup, so the values can reach the two objects only through the
			// next frame. The single scale of 0.5 applies to both axes.
			this->map->pivot = mvec2(100.0f, 50.0f);
			this->map->scale = 0.5f;
			this->frame();
			for (const char* name : {"map_layers", "overlays"})
			{
				vessaui::Object* object = this->scene->getDataset()->getObject(name);
				EXPECT_EQ(object->getPivot(), mvec2(100.0f, 50.0f)) << name;
				EXPECT_EQ(object->getScale(), mvec2(0.5f, 0.5f)) << name;
			}
		}

		TEST_F(MapSceneTest, ButtonCallbacksGetTheSceneAndFollowTheTutorialFilter)
		{
			this->makeScene();
			vessaui::Object* button = this->scene->getDataset()->getObject("overlays");
			darray<dstr> clicks;
			this->scene->registerButton(button,
			                            [&clicks](scene::Map* scene, vessaui::Object* object)
			                            {
				                            clicks.add(scene->getName() + ":" + object->getName());
				                            // This result is what click() returns for an accepted
				                            // button.
				                            return true;
			                            });
			EXPECT_TRUE(this->scene->click(button));
			EXPECT_EQ(clicks, darray<dstr>{"scene37_level:overlays"});
			this->scene->tutorialFilterEnabled = true;
			this->state->tutorialActive = true;
			// With the filter on and a tutorial active, a button that the tutorial data does not
			// name is refused and its callback does not run.
			EXPECT_FALSE(this->scene->click(button));
			// The scene's name followed by the object's name is what lets this button through.
			this->temp->selectGuiData = darray<dstr>{"scene37_level", "overlays"};
			this->temp->tutorialStepIndex = 3;
			EXPECT_TRUE(this->scene->click(button));
			// Three clicks but two entries, since the refused one did not reach the callback.
			EXPECT_EQ(clicks.size(), 2);
			// The accepted click carried the step index from the temporary state into the game
			// state.
			EXPECT_EQ(this->state->tutorialStepIndex, 3);
			this->state->tutorialActive = false;
			// The tutorial is off here, so the refusal comes from "main" having no registered
			// callback.
			EXPECT_FALSE(this->scene->click(this->scene->getDataset()->getObject("main")));
		}

		TEST_F(MapSceneTest, SixPressesOfF5StepThroughTheDebugViews)
		{
			this->makeScene();
			this->scene->debugViewsAllowed = true;
			struct Step
			{
				bool objects;
				const char* tag;
				bool groups;
				bool graph;
				bool activations;
			};
			// Each row is the state after one more press: objects with the tag, objects without
			// it, groups added, graph and activations in place of both, all four together, and
			// none again.
			const Step steps[] = {
			    {true, "disabled_text", false, false, false},
			    {true, "", false, false, false},
			    {true, "", true, false, false},
			    {false, "", false, true, true},
			    {true, "", true, true, true},
			    {false, "", false, false, false},
			};
			int index = 0;
			for (const Step& step : steps)
			{
				SCOPED_TRACE(index++);
				this->pressF5();
				// An assertion and not an expectation, because the block below dereferences the
				// view.
				ASSERT_EQ(this->scene->objectsDebugView != nullptr, step.objects);
				EXPECT_EQ(this->scene->groupsDebugView != nullptr, step.groups);
				EXPECT_EQ(this->scene->graphDebugView != nullptr, step.graph);
				EXPECT_EQ(this->scene->activationsDebugView != nullptr, step.activations);
				if (step.objects)
				{
					EXPECT_EQ(this->scene->objectsDebugView->getTag(), step.tag);
					EXPECT_EQ(this->scene->objectsDebugView->getZOrder(), -400);
					EXPECT_EQ(this->scene->objectsDebugView->getParent(), this->scene->getDataset()->getObject("overlays"));
					EXPECT_EQ(this->scene->objectsDebugView->getSize(), mvec2(1820.0f, 1024.0f));
				}
			}
			// A frame without a press changes nothing.
			this->frame();
			EXPECT_EQ(this->scene->objectsDebugView, nullptr);
		}

		TEST_F(MapSceneTest, WithoutTheDebugFlagF5DoesNothing)
		{
			this->makeScene();
			EXPECT_FALSE(this->scene->debugViewsAllowed);
			this->pressF5();
			EXPECT_EQ(this->scene->objectsDebugView, nullptr);
		}

		TEST_F(MapSceneTest, TheObjectsViewDrawsTheStatesInTheirColours)
		{
			game::Interactable* plain = this->addOn("plain", this->back);
			game::Interactable* chosen = this->addOn("chosen", this->back);
			game::Interactable* locked = this->addOn("locked", this->back);
			game::Interactable* hidden = this->addOn("hidden", this->back);
			game::Interactable* other = this->addOn("other", this->front);
			// Only this object needs a known position, since its rectangle is worked out below.
			plain->setMapPosition(ludra::Position2(100, 200));
			locked->mapPositionLocked = true;
			hidden->visible = false;
			this->temp->selected = chosen;
			// With the back layer as the selection layer, the object on the front layer falls
			// outside it and is drawn white.
			this->temp->mapLayer = this->back;
			this->makeScene();
			this->scene->debugViewsAllowed = true;
			this->pressF5();
			const std::vector<DrawRecorder::Draw> draws = this->drawScene();
			struct Case
			{
				vessa::Color color;
				size_t count;
			};
			const Case cases[] = {
			    {vessa::Color(0xFF, 0xFF, 0x00, 96), 1},  // plain
			    {vessa::Color(0x7F, 0x00, 0xFF, 128), 1}, // selected violet
			    {vessa::Color(0x00, 0x7F, 0xFF, 96), 1},  // locked azure
			    {vessa::Color(0xFF, 0x7F, 0x00, 96), 1},  // invisible orange
			    {vessa::Color(0xFF, 0xFF, 0xFF, 48), 1},  // not on the selection layer: white
			};
			for (const Case& c : cases)
			{
				// The alpha is part of the match: yellow at 96 is the plain object's fill, while
				// yellow at 128 is the selected object's depth mark.
				EXPECT_EQ(of(draws, "filled", c.color).size(), c.count) << (int)c.color.r << "," << (int)c.color.g;
			}
			EXPECT_EQ(of(draws, "rect", vessa::Color(0, 0, 0, 128)).size(), 5);
			// The plain object's rectangle: 40 x 60 bottom-centred at (100, 200) less the view's pivot; the layer's
			// derived point adds the map offset (12, -30), which the view takes off again.
			const auto plainFill = of(draws, "filled", vessa::Color(0xFF, 0xFF, 0x00, 96));
			ASSERT_EQ(plainFill.size(), 1);
			const mvec2 pivot = this->scene->objectsDebugView->getPivot();
			// The left edge is 100 - 40 / 2 = 80 and the top edge is 200 - 60 = 140, both before
			// the pivot is taken off.
			EXPECT_EQ(plainFill[0].rect, mrect(80.0f - pivot.x, 140.0f - pivot.y, 40.0f, 60.0f));
			// The depth marks: selected yellow, the other relevant ones magenta.
			EXPECT_FALSE(of(draws, "filled", vessa::Color(0xFF, 0xFF, 0x00, 128)).empty());
			EXPECT_FALSE(of(draws, "filled", vessa::Color(0xFF, 0x00, 0xFF, 128)).empty());
			(void)other;
		}

		TEST_F(MapSceneTest, TheGraphViewDrawsLinksArrowsAndMarkerNodes)
		{
			ludra::pather::Graph::Node* a = this->map->graph->createNode(ludra::Position2(0, 0), "a");
			ludra::pather::Graph::Node* b = this->map->graph->createNode(ludra::Position2(100, 0), "b");
			ludra::pather::Graph::Node* c = this->map->graph->createNode(ludra::Position2(0, 100), "c");
			a->neighbors.add(b);
			b->neighbors.add(a);
			// Has no counterpart from c to a, so the graph holds one link of each kind: a and b
			// both ways, a to c one way.
			a->neighbors.add(c);
			auto* marker = new game::MapMarker();
			marker->node = c;
			this->map->mapMarkers.add(marker);
			this->makeScene();
			// Called directly, so neither the debug flag nor the key is needed.
			this->scene->_createGraphDebugView();
			const std::vector<DrawRecorder::Draw> draws = this->drawScene();
			const auto twoSided = of(draws, "lines", vessa::Color(0x00, 0xFF, 0x00, 160));
			ASSERT_EQ(twoSided.size(), 1);
			// One 2-unit link drawn once: four one-unit lines.
			EXPECT_EQ(twoSided[0].points.size(), 8);
			const auto oneSided = of(draws, "lines", vessa::Color(0x00, 0xC0, 0xFF, 160));
			ASSERT_EQ(oneSided.size(), 1);
			// The link and two arrow strokes.
			EXPECT_EQ(oneSided[0].points.size(), 24);
			// Nodes a and b are yellow. The marker on c turns its fill orange, so the two counts
			// add up to the three nodes.
			EXPECT_EQ(of(draws, "filled", vessa::Color(0xFF, 0xFF, 0x00, 160)).size(), 2);
			EXPECT_EQ(of(draws, "filled", vessa::Color(0xFF, 0x7F, 0x00, 160)).size(), 1);
			EXPECT_EQ(of(draws, "rect", vessa::Color(0, 0, 0, 160)).size(), 3);
			EXPECT_EQ(of(draws, "filled", vessa::Color(0xFF, 0xFF, 0xFF, 255)).size(), 3);
		}

		TEST_F(MapSceneTest, TheGroupAndActivationViewsDrawTheirLinks)
		{
			game::Interactable* a = this->addOn("a", this->back);
			game::Interactable* b = this->addOn("b", this->back);
			game::Interactable* c = this->addOn("c", this->back);
			a->setMapPosition(ludra::Position2(0, 0));
			b->setMapPosition(ludra::Position2(50, 0));
			c->setMapPosition(ludra::Position2(50, 50));
			// A null group starts a new one, which the next two calls look up through a. The
			// object a therefore has to be added first.
			this->map->addMapObjectToGroup(a, nullptr);
			this->map->addMapObjectToGroup(b, this->map->getMapObjectGroup(a));
			this->map->addMapObjectToGroup(c, this->map->getMapObjectGroup(a));
			// Placed away from a, which stands at (0, 0), so the activation link has a length to
			// draw.
			a->activationNode = this->map->graph->createNode(ludra::Position2(0, 80), "spot");
			this->makeScene();
			this->scene->_createGroupsDebugView();
			this->scene->_createActivationsDebugView();
			const std::vector<DrawRecorder::Draw> draws = this->drawScene();
			const auto groups = of(draws, "lines", vessa::Color(0x00, 0xFF, 0xFF, 128));
			ASSERT_EQ(groups.size(), 1);
			// Three members: a closed loop of three links.
			EXPECT_EQ(groups[0].points.size(), 24);
			const auto activations = of(draws, "lines", vessa::Color(0xFF, 0xFF, 0xFF, 160));
			ASSERT_EQ(activations.size(), 1);
			// Three strokes of eight points, the same count as a one-way graph link with its
			// arrow.
			EXPECT_EQ(activations[0].points.size(), 24);
		}
	} // namespace
} // namespace tarvos::test
