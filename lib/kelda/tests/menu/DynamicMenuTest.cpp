/*
 * Runs the in-level overlay and the pause and finish menus against small datasets written by the
 * fixtures, with no scene behind them. The overlay reads the interpreter's state to fade its skip
 * button and to decide what a click on it does, and reads the ingredients to fill and place the
 * combo boxes over the player. Test subclasses supply object names and replace the steps that
 * would restart or quit a real level. Menus are driven by hand: setup() first, then update() for a
 * menu frame and the dataset's own update() to let animations run. The game state, the temporary
 * state and the scene manager are reached through globals, so the tests set and clear them around
 * the menus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kelda/TempState.h"
#include "kelda/menu/game/Dynamic.h"
#include "kelda/menu/game/Finish.h"
#include "kelda/menu/game/Pause.h"
#include "support/Views.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ImageBox.h"

// The overlay of moving pieces, and the pause and finish menus' bases.
namespace kelda::test
{
	namespace
	{
		// The game's names, with the item's data name as its picture; restarts are recorded with the
		// skip flag they saw.
		class Overlay : public menu::game::Dynamic
		{
		public:
			// The menu name goes with the file overlay.gui, which SetUp writes before any overlay
			// is made.
			Overlay(vantor::Context* owner, bool skipButton) : menu::game::Dynamic(owner, "overlay")
			{
				// Without the flag the name is left as the base class has it, which the tests use
				// as the case of a menu without a skip button.
				if (skipButton)
				{
					this->skipButtonName = "button_skip_cutscene";
				}
				this->comboContainerName = "container_combo";
			}
			std::vector<bool> restarts;
			using menu::game::Dynamic::_updateComboPosition;

		protected:
			// Together with combo_ names in SetUp's dataset: indices 0 to 3 exist there, so four
			// ingredients fill the row.
			dstr _getComboImageBoxName(int index) override { return dstr("image_combo_") + dstr(index); }
			dstr _getComboImageName(kelda::game::Item* item) override { return item->dataName; }
			void _restartScene() override
			{
				// Stands in for the real restart and only records the flag. A missing temporary
				// state is recorded as false, the same as a flag that is not set.
				TempState* temp = currentTempState();
				this->restarts.push_back(temp != nullptr && temp->skipLevelStartScript);
			}
		};

		class DynamicMenuTest : public ViewTest
		{
		protected:
			vantor::Context owner;
			std::unique_ptr<TempState> temp;
			std::unique_ptr<Overlay> overlay;
			// The same object as state->interpreter, kept for the tests' convenience; null until
			// busy() has been called.
			tarvos::Interpreter* interpreter = nullptr;

			void SetUp() override
			{
				ViewTest::SetUp();
				this->temp = std::make_unique<TempState>();
				// A plain global pointer to the object this fixture owns. It is set before any
				// overlay is made, because the menu looks the state up through it.
				tarvos::tempState = this->temp.get();
				for (const char* name : {"onion", "salad"})
				{
					this->addItem(name);
				}
				std::string objects = R"(	<Container name="root" rect="0,0,800,600">
		<ImageButton name="button_skip_cutscene" rect="700,10,80,30"/>
		<Container name="container_combo" rect="0,0,100,40">
)";
				// Four boxes, 24 wide and 25 apart: they start at x 0, 25, 50 and 75 and so end at
				// 99, inside the container's width of 100.
				for (int i = 0; i < 4; ++i)
				{
					objects += "\t\t\t<ImageBox name=\"image_combo_" + std::to_string(i) + "\" rect=\"" + std::to_string(i * 25) +
					           ",0,24,24\"/>\n";
				}
				objects += "\t\t</Container>\n\t</Container>\n";
				writeDataset("overlay.gui", objects);
			}
			void TearDown() override
			{
				// The overlay goes first, then the global pointer, then the state it pointed to,
				// so that nothing can reach a destroyed temporary state.
				this->overlay.reset();
				tarvos::tempState = nullptr;
				this->temp.reset();
				ViewTest::TearDown();
			}
			Overlay* make(bool skipButton = true)
			{
				// A second call builds and assigns a new overlay, which destroys the old one;
				// pointers taken from the old dataset must not be used after that.
				this->overlay = std::make_unique<Overlay>(&this->owner, skipButton);
				this->overlay->setup();
				return this->overlay.get();
			}
			// A game-level interpreter, busy with one script unless told otherwise.
			tarvos::Interpreter* busy(bool withScript = true)
			{
				// One interpreter per game state: a later call reuses it and, unless told
				// otherwise, adds one more script to it.
				if (this->state->interpreter == nullptr)
				{
					this->state->interpreter = new tarvos::Interpreter();
				}
				this->interpreter = this->state->interpreter;
				if (withScript)
				{
					this->interpreter->scripts.add(new tarvos::SequenceScript());
				}
				return this->interpreter;
			}
			vessaui::Object* skip() const { return this->overlay->getDataset()->getObject("button_skip_cutscene"); }
			vessaui::ImageBox* box(int index) const
			{
				return this->overlay->getDataset()->getObject<vessaui::ImageBox>(dstr("image_combo_") + dstr(index));
			}
			// The combo boxes' pictures, "-" for none.
			std::string combo() const
			{
				// For the ingredients tomato and cheese the text is "tomato cheese - -": one word
				// per box, with a blank between them.
				std::string text;
				for (int i = 0; i < 4; ++i)
				{
					dstr name = shortName(this->box(i));
					text += (i > 0 ? " " : "") + (name == "" ? std::string("-") : std::string(name.c_str()));
				}
				return text;
			}
			void click()
			{
				// Triggering the event is not enough for the tests: the menu has to process its
				// events, and one frame follows so that the result is visible.
				this->skip()->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
				this->overlay->processEvents();
				this->overlay->update();
			}
		};

		TEST_F(DynamicMenuTest, TheSkipButtonStartsOpaqueOnlyWhileAScriptRuns)
		{
			this->make();
			// No interpreter exists yet, so setup() leaves the button transparent. The second
			// overlay is made with a script running and starts at 255. No update() lies between,
			// so the starting value comes from setup() alone.
			EXPECT_EQ(0, this->skip()->getAlpha());
			this->busy();
			this->make();
			EXPECT_EQ(255, this->skip()->getAlpha());
		}

		TEST_F(DynamicMenuTest, TheSkipButtonFadesWithTheInterpreterAndBlocksInputMeanwhile)
		{
			// Made while idle, so the button starts at alpha 0 and the first update() with a busy
			// interpreter has to start a fade.
			this->make();
			this->busy();
			this->overlay->update();
			EXPECT_TRUE(this->skip()->hasDynamicAnimation());
			EXPECT_FLOAT_EQ(0.25f, this->overlay->waitTime);
			// The script ends during the fade: the fade goes on to its end first.
			this->interpreter->_clearScripts();
			int frames = 0;
			// The fade takes 0.25 seconds, so steps of 0.05 need about five rounds; the lower
			// bound of four leaves room for rounding. The limit of 100 keeps a fade that never
			// ends from hanging the test.
			while (this->skip()->hasDynamicAnimation() && frames < 100)
			{
				this->overlay->getDataset()->update(0.05f);
				++frames;
			}
			EXPECT_EQ(255, this->skip()->getAlpha());
			EXPECT_GE(frames, 4);
			// Only now, with the first fade over, does the menu react to the idle interpreter and
			// start fading the other way.
			this->overlay->update();
			EXPECT_TRUE(this->skip()->hasDynamicAnimation());
			// Ten steps make 0.5 seconds, twice the length of the first fade.
			for (int i = 0; i < 10; ++i)
			{
				this->overlay->getDataset()->update(0.05f);
			}
			EXPECT_EQ(0, this->skip()->getAlpha());
		}

		TEST_F(DynamicMenuTest, TheInterpreterCountsAsBusyWhenPausedWaitingOrHoldingScripts)
		{
			// No interpreter at all counts as idle, and so does one without scripts, pause or
			// waiting time. The two conditions after that are set one at a time, so each is shown
			// to be enough by itself.
			EXPECT_FALSE(menu::game::Dynamic::isInterpreterBusy());
			tarvos::Interpreter* idle = this->busy(false);
			EXPECT_FALSE(menu::game::Dynamic::isInterpreterBusy());
			idle->paused = true;
			EXPECT_TRUE(menu::game::Dynamic::isInterpreterBusy());
			idle->paused = false;
			idle->waitingTime = 0.5f;
			EXPECT_TRUE(menu::game::Dynamic::isInterpreterBusy());
		}

		TEST_F(DynamicMenuTest, ASkipDuringTheStartScriptRestartsWithoutIt)
		{
			this->busy();
			this->make();
			this->click();
			// One entry, and it is true: the menu sets skipLevelStartScript before it restarts the
			// scene. Set afterwards, the flag would be recorded as false.
			EXPECT_EQ(std::vector<bool>{true}, this->overlay->restarts);
		}

		TEST_F(DynamicMenuTest, ASkipDuringTheFinishScriptDropsItsScripts)
		{
			this->busy()->paused = true;
			// The finished flag is what tells the finish script from the start script: the same
			// click then clears the interpreter and restarts nothing.
			this->state->finished = true;
			this->make();
			this->click();
			EXPECT_TRUE(this->overlay->restarts.empty());
			EXPECT_EQ(0, this->interpreter->scripts.size());
			EXPECT_FALSE(this->interpreter->paused);
			// The flag must stay unset, since no restart follows that would need it.
			EXPECT_FALSE(this->temp->skipLevelStartScript);
		}

		TEST_F(DynamicMenuTest, ASkipWhileIdleDoesNothing)
		{
			this->make();
			this->click();
			EXPECT_TRUE(this->overlay->restarts.empty());
			EXPECT_FALSE(this->temp->skipLevelStartScript);
		}

		TEST_F(DynamicMenuTest, WithoutASkipButtonNameNothingIsBoundOrFaded)
		{
			// The interpreter is busy, so the missing button name is the only reason left for the
			// button to stay as it is. Its alpha of 255 is the object's own value, not one set by
			// the menu.
			this->busy();
			this->make(false);
			this->overlay->update();
			EXPECT_EQ(255, this->skip()->getAlpha());
			EXPECT_FALSE(this->skip()->hasDynamicAnimation());
			this->click();
			EXPECT_TRUE(this->overlay->restarts.empty());
		}

		TEST_F(DynamicMenuTest, TheComboShowsTheIngredientsAndClearsEveryBoxALongerOneUsed)
		{
			struct Case
			{
				std::initializer_list<const char*> ingredients;
				bool visible;
				const char* combo;
			};
			const Case cases[] = {
			    {{"tomato", "cheese", "onion"}, true, "tomato cheese onion -"},
			    {{"salad", "bread"}, true, "salad bread - -"},
			    {{"onion"}, true, "onion - - -"},
			    {{"tomato", "cheese", "onion", "salad"}, true, "tomato cheese onion salad"},
			    // Hidden: the boxes keep their pictures.
			    {{}, false, "tomato cheese onion salad"},
			    {{"bread"}, true, "bread - - -"},
			};
			// One overlay serves all cases, so the order of the table matters: each case starts
			// from the boxes the one before it left. "salad bread" has to clear the third box
			// after "tomato cheese onion", and the last case has to clear three boxes that were
			// filled before the container was hidden.
			this->make();
			for (const Case& entry : cases)
			{
				SCOPED_TRACE(entry.combo);
				this->state->_clear();
				for (const char* name : entry.ingredients)
				{
					this->state->ingredients.add(this->newItem(name));
				}
				this->overlay->update();
				EXPECT_EQ(entry.visible, this->overlay->getDataset()->getObject("container_combo")->isVisible());
				EXPECT_EQ(entry.combo, this->combo());
				// The remembered names follow the list even when it is empty, while the pictures
				// stay as they were.
				EXPECT_EQ(namesOf(this->state->ingredients), this->overlay->lastIngredientNames);
			}
		}

		TEST_F(DynamicMenuTest, TheQueuesAreDrainedEveryFrame)
		{
			this->make();
			this->temp->addScoreAnimation(TempState::ScoreAnimation());
			// The item animation names a picture but has null pointers for the rest; the point is
			// that a single update() empties both queues.
			this->temp->addItemAnimation(TempState::ItemAnimation("tomato", nullptr, nullptr));
			this->overlay->update();
			EXPECT_FALSE(this->temp->hasScoreAnimations());
			EXPECT_FALSE(this->temp->hasItemAnimations());
		}

		TEST_F(DynamicMenuTest, TheComboStandsCentredOverThePlayersFootprint)
		{
			data::MapItem* stand = this->addMapItemData("cook_stand", "tomato");
			stand->size = ludra::Position2(40, 20);
			game::MapItem* cook = this->addMapItem("cook", "cook_stand");
			cook->setMapPosition(ludra::Position2(300, 200));
			cook->setWidth(50.0f);
			cook->setHeight(70.0f);
			this->map->player = cook;
			// Fractions on both axes, so that the truncation in the expected values matters.
			this->temp->mapOffset = mvec2(-15.5f, 7.25f);
			this->make();
			this->overlay->_updateComboPosition();
			vessaui::Object* combo = this->overlay->getDataset()->getObject("container_combo");
			// The container is 100 wide and 40 high, the cook 50 by 70 with a footprint 20 deep.
			// Across, (50 - 100) * 0.5 - 15.5 gives -40.5 to add to the cook's x; down, 70 + 7.25
			// - 40 - 20 gives 17.25 to add to its y. The sums are then cut to whole numbers.
			EXPECT_EQ(std::trunc((50.0f - 100.0f) * 0.5f - 15.5f + cook->getX()), combo->getX());
			EXPECT_EQ(std::trunc(70.0f + 7.25f + cook->getY() - 40.0f - 20.0f), combo->getY());
			// The map must not keep pointing at the cook while the fixture is taken down.
			this->map->player = nullptr;
		}

		class Pausing : public menu::game::Pause
		{
		public:
			Pausing(vantor::Context* owner) : menu::game::Pause(owner, "pause") {}
			using menu::game::Pause::_restartLevel;
			int quits = 0;

		protected:
			void _quitLevel() override { ++this->quits; }
		};

		class PauseMenuTest : public ViewTest
		{
		protected:
			vantor::Context owner;
			std::unique_ptr<Pausing> pause;

			void SetUp() override
			{
				ViewTest::SetUp();
				writeDataset("pause.gui", "\t<Container name=\"root\" rect=\"0,0,800,600\"/>\n");
				this->pause = std::make_unique<Pausing>(&this->owner);
				// Both settings are made before setup(): the menu then starts hidden and show()
				// runs an animation, which gives the test below its hidden, animating and shown
				// states.
				this->pause->use_show_animation = true;
				this->pause->visible_on_setup = false;
				this->pause->setup();
			}
			void TearDown() override
			{
				this->pause.reset();
				ViewTest::TearDown();
			}
		};

		TEST_F(PauseMenuTest, InputIsRefusedWhileHiddenAnimatingOrFinished)
		{
			this->pause->update();
			EXPECT_FALSE(this->pause->inputAllowed);
			this->pause->show();
			this->pause->update();
			EXPECT_FALSE(this->pause->inputAllowed);
			// Twenty steps of 0.05 make one second, enough for the show animation to end. Only the
			// dataset advances here; inputAllowed changes with the menu's next update().
			for (int i = 0; i < 20; ++i)
			{
				this->pause->getDataset()->update(0.05f);
			}
			this->pause->update();
			EXPECT_TRUE(this->pause->inputAllowed);
			// The frame in which the level finishes, also when shown.
			this->state->finished = true;
			this->pause->update();
			EXPECT_FALSE(this->pause->inputAllowed);
		}

		// A manager that takes a scene without a switch.
		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		// Records whether the level was marked restarted when it was made again.
		class Recreated : public vantor::scene::Base
		{
		public:
			explicit Recreated(std::vector<bool>& seen) : seen(seen) {}
			// A reference to the test's vector, handed on to each scene made by recreate(), so the
			// vector has to outlive the scenes.
			std::vector<bool>& seen;
			vantor::scene::Base* recreate() override
			{
				GameState* state = currentGameState();
				this->seen.push_back(state != nullptr && state->levelRestarted);
				return new Recreated(this->seen);
			}
		};

		TEST_F(PauseMenuTest, RestartingMarksTheLevelRestartedBeforeTheSceneIsMadeAgain)
		{
			std::vector<bool> seen;
			{
				// The inner block ends the manager's life before "seen" is destroyed. The global
				// pointer is cleared inside it, as it would otherwise point to a dead local.
				AdoptingManager manager(nullptr, false);
				manager.adopt(new Recreated(seen));
				vantor::sceneManager = &manager;
				this->pause->_restartLevel();
				vantor::sceneManager = nullptr;
			}
			EXPECT_TRUE(this->state->levelRestarted);
			// A single true: the scene was made again once, and the flag was already set at that
			// moment.
			EXPECT_EQ(std::vector<bool>{true}, seen);
		}

		TEST_F(PauseMenuTest, TheFinishMenuIsAPlainMenu)
		{
			writeDataset("finish.gui", "\t<Container name=\"root\" rect=\"0,0,800,600\"/>\n");
			menu::game::Finish finish(&this->owner, "finish");
			finish.setup();
			EXPECT_TRUE(finish.isVisible());
			// The finish menu has no Lua class of its own and answers with the name of the base
			// menu's class.
			EXPECT_EQ("vantor.menu.Base", finish.getLuaClassName());
		}
	} // namespace
} // namespace kelda::test
