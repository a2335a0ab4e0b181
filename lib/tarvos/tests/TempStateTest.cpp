/*
 * Checks how the temporary map state turns a cursor position into a hovered object, and a press
 * and release into a selection, first from C++ and then from Lua. The usual path is pointAt, then
 * updateInput or selectHover to fill hovered, startSelection to fill pushed, and select to turn a
 * matching release into selected. Which objects qualify depends on the selectable list, the map
 * layer and the tutorial flag with its name lists. The tests work on the fixture's map, game state
 * and temp object, and a test that replaces the running map or the input undoes that before it
 * ends.
 */
#include <gtest/gtest.h>

#include "bindra/Modules.h"
#include "bindra/State.h"
#include "dorvik/Log.h"
#include "ludra/TempState.h"
#include "support/HoverFixture.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/TempState.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/vessaui.h"

namespace tarvos::test
{
	namespace
	{
		class TempStateTest : public HoverTest
		{
		};

		// One cursor position and whether it must hit the box. Positions are fractional because an
		// object covers whole columns and rows; the cases sit just inside and just outside each
		// edge.
		struct HitCase
		{
			float x;
			float y;
			bool hit;
		};

		TEST_F(TempStateTest, HitTestIncludesLeftAndTopEdgesAndExcludesRightAndBottom)
		{
			// Width 5 at x 10: left 10 - 5/2 = 8, so columns 8..12; height 4 at y 20: rows 16..19.
			game::Interactable* box = this->addInteractable("box", ludra::Position2(10, 20), ludra::Position2(5, 4));
			// The position counts as floored: 12.9 is column 12, the last one inside, while 13.0
			// is already out. Likewise 7.9 falls to column 7 and 15.9 to row 15. Row 20, the
			// object's own y, lies just below the box.
			const HitCase cases[] = {
			    {8.0f, 16.0f, true},   {12.9f, 19.9f, true},  {7.9f, 17.0f, false}, {13.0f, 17.0f, false},
			    {10.0f, 15.9f, false}, {10.0f, 20.0f, false}, {10.5f, 18.0f, true},
			};
			for (const HitCase& c : cases)
			{
				pointAt(c.x, c.y);
				// A miss must also remove the hit left by the case before, so hovered is worked
				// out anew on each call.
				this->temp->selectHover();
				EXPECT_EQ(this->temp->hovered, c.hit ? box : nullptr) << c.x << "," << c.y;
			}
		}

		TEST_F(TempStateTest, NegativeCursorCoordinatesFloorDownward)
		{
			// Width 2 at x 0: columns -1..0; height 2 at y 0: rows -2..-1.
			game::Interactable* box = this->addInteractable("box", ludra::Position2(0, 0), ludra::Position2(2, 2));
			pointAt(-0.5f, -0.5f);
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, box);
			// -1.5 has to become column -2, left of the box. Cutting the fraction off toward zero
			// would give -1 and a false hit.
			pointAt(-1.5f, -0.5f);
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, nullptr);
		}

		TEST_F(TempStateTest, TheHighestZOrderWinsAndEqualZOrdersGoToTheEarlierObject)
		{
			game::Interactable* first = this->addInteractable("first", ludra::Position2(10, 20), ludra::Position2(10, 10));
			game::Interactable* second = this->addInteractable("second", ludra::Position2(12, 20), ludra::Position2(10, 10));
			// The first object covers columns 5..14 and the second 7..16, both in rows 10..19, so
			// (11, 15) lies in both and only the z order or the order of adding can decide.
			pointAt(11.0f, 15.0f);
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, first);
			second->offsetZ = 1;
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, second);
		}

		TEST_F(TempStateTest, CandidateFiltersFollowTheFlagsOwnersAndLayer)
		{
			game::MapLayer* back = this->addLayer("back");
			game::MapLayer* front = this->addLayer("front");
			game::MapObject* plain = this->addPlain("plain", ludra::Position2(0, 10), ludra::Position2(4, 4));
			game::Interactable* hidden = this->addInteractable("hidden", ludra::Position2(20, 10), ludra::Position2(4, 4));
			hidden->visible = false;
			game::Interactable* owned = this->addInteractable("owned", ludra::Position2(40, 10), ludra::Position2(4, 4));
			game::Interactable* owner = this->addInteractable("owner", ludra::Position2(60, 10), ludra::Position2(4, 4));
			// An object with an owner is missing from the list in each case below, even with all
			// objects selectable, while the owner itself stays in.
			owned->owner = owner;
			game::Interactable* onFront = this->addInteractable("front", ludra::Position2(80, 10), ludra::Position2(4, 4));
			// Only these two objects get a layer. A null mapLayer in temp filters nothing;
			// otherwise objects on another layer or on none drop out, so {true, back} leaves just
			// the owner although plain and hidden pass the flag.
			owner->mapLayer = back;
			onFront->mapLayer = front;

			struct Case
			{
				bool all;
				game::MapLayer* layer;
				darray<game::MapObject*> expected;
			};
			const Case cases[] = {
			    {false, nullptr, {owner, onFront}},
			    {true, nullptr, {plain, hidden, owner, onFront}},
			    {false, front, {onFront}},
			    {true, back, {owner}},
			};
			for (const Case& c : cases)
			{
				this->temp->allObjectsSelectable = c.all;
				this->temp->mapLayer = c.layer;
				EXPECT_EQ(this->temp->getSelectableObjects(), c.expected) << c.all;
			}
			// Hover follows the same list: the plain object only with every object selectable.
			this->temp->mapLayer = nullptr;
			this->temp->allObjectsSelectable = false;
			pointAt(0.0f, 8.0f);
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, nullptr);
			this->temp->allObjectsSelectable = true;
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, plain);
			// The owned object covers columns 38..41 and rows 6..9, so the cursor is on it, yet
			// nothing is hovered because it is not in the selectable list.
			pointAt(40.0f, 8.0f);
			this->temp->selectHover();
			EXPECT_EQ(this->temp->hovered, nullptr);
		}

		// One press and release with the state expected afterwards. In selected, pushed and
		// hovered, '-' means null and 's' the object that was selected before the press, so 's'
		// says that the old selection survived.
		struct ClickCase
		{
			const char* name;
			bool tutorial;
			bool hoverEffect;
			// Where the press and the release happen: 'a', 'b' or '-' (nothing).
			char press;
			char release;
			char selected;
			char pushed;
			char hovered;
			// What select answers: whether this release completed a click.
			bool completed;
		};

		TEST_F(TempStateTest, PressAndReleaseSequences)
		{
			// Outside a tutorial a release elsewhere drops both the old selection and the pushed
			// object. In a tutorial both are kept: after A then B, selected is still s and pushed
			// still a. Pressing and releasing on B completes nothing there, since only "a" is
			// listed and the press never took hold.
			const ClickCase cases[] = {
			    {"click on A", false, true, 'a', 'a', 'a', '-', 'a', true},
			    {"press A, release B", false, true, 'a', 'b', '-', '-', 'b', false},
			    {"press A, release outside", false, true, 'a', '-', '-', '-', '-', false},
			    {"tutorial: press A, release B keeps both", true, true, 'a', 'b', 's', 'a', 'b', false},
			    {"tutorial: click on A", true, true, 'a', 'a', 'a', '-', 'a', true},
			    {"tutorial: click on B keeps the last selection, completes nothing", true, true, 'b', 'b', 's', '-', 'b', false},
			    {"touch: click on A leaves no hover", false, false, 'a', 'a', 'a', '-', '-', true},
			    {"touch: press A, release B", false, false, 'a', 'b', '-', '-', '-', false},
			};
			for (const ClickCase& c : cases)
			{
				// Without the reset, the objects of earlier cases would still lie at the same
				// places and win the hit test, as equal z orders go to the earlier object.
				this->map->reset();
				game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
				game::Interactable* b = this->addInteractable("b", ludra::Position2(50, 10), ludra::Position2(10, 10));
				game::Interactable* s = this->addInteractable("s", ludra::Position2(90, 10), ludra::Position2(10, 10));
				auto at = [&](char where) -> game::MapObject* {
					return where == 'a' ? a : where == 'b' ? b : where == 's' ? s : nullptr;
				};
				// Width 10 puts a on columns 5..14 and b on 45..54, both on rows 0..9, so y 5 hits
				// either. Other letters go to x 200, beyond s, which ends at column 94.
				auto place = [&](char where) { pointAt(where == 'a' ? 10.0f : where == 'b' ? 50.0f : 200.0f, 5.0f); };
				this->temp->clear();
				this->temp->selected = s;
				this->state->tutorialActive = c.tutorial;
				this->temp->selectObjectData = c.tutorial ? darray<dstr>{"a"} : darray<dstr>();
				vessaui::setHoverEffectEnabled(c.hoverEffect);
				place(c.press);
				// With hover effects on, the press goes through updateInput, which respects the
				// tutorial's list. With them off, hovered is not filled beforehand, so
				// startSelection and select have to find the object under the cursor themselves.
				if (c.hoverEffect)
				{
					this->temp->updateInput();
				}
				this->temp->startSelection();
				place(c.release);
				if (c.hoverEffect)
				{
					// Unlike updateInput, selectHover ignores the tutorial's list, which is why b
					// can be hovered on release in the tutorial cases.
					this->temp->selectHover();
				}
				EXPECT_EQ(this->temp->select(), c.completed) << c.name;
				EXPECT_EQ(this->temp->selected, at(c.selected)) << c.name;
				EXPECT_EQ(this->temp->pushed, at(c.pushed)) << c.name;
				EXPECT_EQ(this->temp->hovered, at(c.hovered)) << c.name;
			}
			this->state->tutorialActive = false;
		}

		TEST_F(TempStateTest, ATutorialOnlyLetsListedObjectsBeHoveredAndHandsItsStepOver)
		{
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			this->addInteractable("b", ludra::Position2(50, 10), ludra::Position2(10, 10));
			this->state->tutorialActive = true;
			this->temp->selectObjectData = darray<dstr>{"a"};
			// The step index waits in temp until a click is accepted: the game state still holds 0
			// after the refused press on b and has 4 after the click on a.
			this->temp->tutorialStepIndex = 4;
			pointAt(50.0f, 5.0f);
			this->temp->updateInput();
			EXPECT_EQ(this->temp->hovered, nullptr);
			EXPECT_FALSE(this->temp->startSelection());
			EXPECT_EQ(this->state->tutorialStepIndex, 0);

			pointAt(10.0f, 5.0f);
			this->temp->updateInput();
			ASSERT_EQ(this->temp->hovered, a);
			EXPECT_TRUE(this->temp->startSelection());
			this->temp->select();
			EXPECT_EQ(this->temp->selected, a);
			EXPECT_EQ(this->state->tutorialStepIndex, 4);
			this->state->tutorialActive = false;
		}

		TEST_F(TempStateTest, AReleaseOrPressPositionOfThisFrameWinsOverTheCursor)
		{
			vantor::Input input;
			// The global points at a local object here, so it must be null again before input goes
			// out of scope.
			vantor::input = &input;
			this->temp->mapOffset = mvec2(100.0f, 50.0f);
			pointAt(130.0f, 70.0f);
			// The map position is the cursor minus mapOffset: 130 - 100 = 30 and 70 - 50 = 20.
			EXPECT_EQ(this->temp->getCursorMapPosition(), mvec2(30.0f, 20.0f));
			// Two presses in one frame: the last one counts, wherever the cursor is now.
			pointAt(110.0f, 60.0f);
			input.onMouseDown(vessa::Key::MouseL);
			input.onMouseUp(vessa::Key::MouseL);
			pointAt(120.0f, 65.0f);
			input.onMouseDown(vessa::Key::MouseL);
			pointAt(300.0f, 300.0f);
			// update makes the events gathered so far the current frame. The last press was at
			// (120, 65), which gives (20, 15); the earlier press and release at (110, 60) and the
			// cursor at (300, 300) do not count.
			input.update();
			EXPECT_EQ(this->temp->getCursorMapPosition(), mvec2(20.0f, 15.0f));
			// A frame with only a release takes the release position.
			pointAt(140.0f, 90.0f);
			input.onMouseUp(vessa::Key::MouseL);
			pointAt(0.0f, 0.0f);
			input.update();
			EXPECT_EQ(this->temp->getCursorMapPosition(), mvec2(40.0f, 40.0f));
			// A quiet frame: the cursor again.
			input.update();
			EXPECT_EQ(this->temp->getCursorMapPosition(), mvec2(-100.0f, -50.0f));
			vantor::input = nullptr;
		}

		TEST_F(TempStateTest, WithoutARunningMapTheOperationsDoNothingAndSayWhy)
		{
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			this->temp->hovered = a;
			this->temp->pushed = a;
			this->temp->selected = a;
			this->temp->mapOffset = mvec2(5.0f, 5.0f);
			// The map is only unhooked, not destroyed, so the object stays valid and the pointers
			// set above show which calls change them.
			game::Map* running = this->state->map;
			this->state->map = nullptr;
			const bool debugWas = dlog::levelDebug;
			dlog::levelDebug = true;
			pointAt(12.0f, 13.0f);
			// Without a map the offset is not subtracted, so (12, 13) comes back unchanged
			// although mapOffset is (5, 5).
			EXPECT_EQ(this->temp->getCursorMapPosition(), mvec2(12.0f, 13.0f));
			EXPECT_FALSE(this->temp->startSelection());
			this->temp->select();
			EXPECT_EQ(this->temp->selected, a);
			this->temp->updateInput();
			EXPECT_EQ(this->temp->hovered, nullptr);
			EXPECT_TRUE(this->temp->getSelectableObjects().empty());
			dlog::levelDebug = debugWas;
			this->state->map = running;
			// The count is exact, so a message added to one of these methods, or a new call from
			// one to another, can break it.
			EXPECT_EQ(this->tarvosLines("called without a running map").size(), 4);
		}

		TEST_F(TempStateTest, DeletingAnObjectOrTheMapClearsThePointersIntoIt)
		{
			game::MapLayer* layer = this->addLayer("floor");
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			game::Interactable* b = this->addInteractable("b", ludra::Position2(50, 10), ludra::Position2(10, 10));
			this->temp->hovered = a;
			this->temp->pushed = a;
			this->temp->selected = b;
			this->temp->mapLayer = layer;
			// Queued by native code, not by a script.
			a->destructionQueued = true;
			// Only pointers to the deleted object go null: hovered and pushed pointed at a, while
			// selected keeps b and the layer stays.
			this->map->destroyQueuedMapObjects();
			EXPECT_EQ(this->temp->hovered, nullptr);
			EXPECT_EQ(this->temp->pushed, nullptr);
			EXPECT_EQ(this->temp->selected, b);
			EXPECT_EQ(this->temp->mapLayer, layer);
			b->destructionQueued = true;
			this->map->destroyQueuedMapObjects();
			EXPECT_EQ(this->temp->selected, nullptr);
			// Removed by native code that deletes it itself.
			game::Interactable* d = this->addInteractable("d", ludra::Position2(90, 10), ludra::Position2(10, 10));
			this->temp->hovered = d;
			this->map->removeMapObject(d);
			delete d;
			EXPECT_EQ(this->temp->hovered, nullptr);
			this->temp->selected = this->addInteractable("c", ludra::Position2(50, 10), ludra::Position2(10, 10));
			// reset takes the layers away as well as the objects, so mapLayer has to go null
			// together with selected.
			this->map->reset();
			EXPECT_EQ(this->temp->selected, nullptr);
			EXPECT_EQ(this->temp->mapLayer, nullptr);
		}

		TEST_F(TempStateTest, ClearRestoresTheDefaultsButKeepsTheMapOffset)
		{
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			this->temp->mapOffset = mvec2(3.0f, 4.0f);
			this->temp->hovered = this->temp->pushed = this->temp->selected = a;
			// The flags are set against their defaults, which are false here and true for borders
			// and shadows, so that clear has something to undo.
			this->temp->allObjectsSelectable = true;
			this->temp->mapObjectBordersVisible = false;
			this->temp->mapObjectShadowsVisible = false;
			this->temp->selectGuiData = darray<dstr>{"x"};
			this->temp->clear();
			EXPECT_EQ(this->temp->hovered, nullptr);
			EXPECT_EQ(this->temp->pushed, nullptr);
			EXPECT_EQ(this->temp->selected, nullptr);
			EXPECT_FALSE(this->temp->allObjectsSelectable);
			EXPECT_TRUE(this->temp->mapObjectBordersVisible);
			EXPECT_TRUE(this->temp->mapObjectShadowsVisible);
			EXPECT_TRUE(this->temp->selectGuiData.empty());
			EXPECT_EQ(this->temp->mapOffset, mvec2(3.0f, 4.0f));
			// The map objects ask the state.
			this->temp->selected = a;
			// Both answers follow temp's pointers: writing selected shows at once, and hovered is
			// still null from clear.
			EXPECT_TRUE(a->isSelected());
			EXPECT_FALSE(a->isHovered());
		}

		// Adds the script side to the fixture: Lua sees the temp object as temp, and push makes
		// further objects global. run answers with the error text, empty on success, and eval with
		// an expression's value as a string.
		class TempStateLuaTest : public HoverTest
		{
		protected:
			void SetUp() override
			{
				HoverTest::SetUp();
				bindra::lib_mvec2::registerClasses();
				ludra::TempState::_registerLuaMethods();
				vantor::TempState::_registerLuaMethods();
				TempState::_registerLuaMethods();
				for (const char* name : {"tarvos.game.MapObject", "tarvos.game.Interactable", "tarvos.game.MapLayer", "tarvos.game.Map"})
				{
					// These classes are declared bare, without methods, because the scripts only
					// hand such objects to temp or compare them with nil.
					bindra::declareClass(name, bindra::_classBaseName(), "");
					bindra::endTable();
				}
				bindra::pushObject(bindra::L, this->temp.get());
				lua_setglobal(bindra::L, "temp");
			}
			void push(const char* global, bindra::Class* object)
			{
				bindra::pushObject(bindra::L, object);
				lua_setglobal(bindra::L, global);
			}
		};

		TEST_F(TempStateLuaTest, WriteRulesOfTheProperties)
		{
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			game::MapLayer* layer = this->addLayer("floor");
			this->push("a", a);
			this->push("layer", layer);
			this->push("map", this->map);
			ASSERT_EQ(this->run("temp.selected = a"), "");
			EXPECT_EQ(this->temp->selected, a);
			// nil does not clear the selection: it goes to the base classes, which refuse it.
			this->run("temp.selected = nil");
			EXPECT_EQ(this->temp->selected, a);
			ASSERT_EQ(this->run("temp:deselect()"), "");
			EXPECT_EQ(this->temp->selected, nullptr);
			ASSERT_EQ(this->run("temp.selected = layer"), "");
			EXPECT_EQ(this->temp->selected, nullptr);
			ASSERT_EQ(this->run("temp.map_layer = layer"), "");
			EXPECT_EQ(this->temp->mapLayer, layer);
			// An object of another class is no script error but is stored as null, so assigning
			// the map removes the layer. Assigning nil to selected, in contrast, leaves the old
			// value in place.
			ASSERT_EQ(this->run("temp.map_layer = map"), "");
			EXPECT_EQ(this->temp->mapLayer, nullptr);
			ASSERT_EQ(this->run("temp.map_offset = mvec2(7, 8) temp.all_objects_selectable = true temp.map_object_borders_visible = false"),
			          "");
			EXPECT_EQ(this->temp->mapOffset, mvec2(7.0f, 8.0f));
			EXPECT_TRUE(this->temp->allObjectsSelectable);
			EXPECT_FALSE(this->temp->mapObjectBordersVisible);
			EXPECT_EQ(this->eval("tostring(temp.map_object_shadows_visible)"), "true");
			// hovered and pushed are read-only.
			this->temp->hovered = a;
			EXPECT_NE(this->run("temp.hovered = nil"), "");
			EXPECT_EQ(this->temp->hovered, a);
			EXPECT_EQ(this->eval("tostring(temp.hovered ~= nil and temp.pushed == nil)"), "true");
			ASSERT_EQ(this->run("temp:deselectHover()"), "");
			EXPECT_EQ(this->temp->hovered, nullptr);
		}

		TEST_F(TempStateLuaTest, SelectionMethodsFromScripts)
		{
			game::Interactable* a = this->addInteractable("a", ludra::Position2(10, 10), ludra::Position2(10, 10));
			pointAt(10.0f, 5.0f);
			ASSERT_EQ(this->run("temp:updateInput()"), "");
			EXPECT_EQ(this->temp->hovered, a);
			EXPECT_EQ(this->eval("tostring(temp:startSelection())"), "true");
			ASSERT_EQ(this->run("temp:select()"), "");
			EXPECT_EQ(this->temp->selected, a);
			// Without hover effects the script's updateInput does nothing.
			this->temp->hovered = nullptr;
			vessaui::setHoverEffectEnabled(false);
			ASSERT_EQ(this->run("temp:updateInput()"), "");
			EXPECT_EQ(this->temp->hovered, nullptr);
			ASSERT_EQ(this->run("temp:selectHover()"), "");
			EXPECT_EQ(this->temp->hovered, a);
		}

		TEST_F(TempStateLuaTest, TheCanMethodsFollowTheTutorialAndItsLists)
		{
			struct Case
			{
				bool tutorial;
				bool objects;
				const char* expected;
			};
			// The words stand for canSelectGui, canSelectObject, canSelectCustom and canDeselect,
			// in that order. A tutorial with empty lists allows none of them; filling
			// selectObjectData turns only the second one true.
			const Case cases[] = {
			    {false, false, "true true true true"},
			    {true, false, "false false false false"},
			    {true, true, "false true false false"},
			};
			for (const Case& c : cases)
			{
				this->state->tutorialActive = c.tutorial;
				this->temp->selectObjectData = c.objects ? darray<dstr>{"a"} : darray<dstr>();
				EXPECT_EQ(this->eval("tostring(temp:canSelectGui()) .. ' ' .. tostring(temp:canSelectObject()) .. ' ' .. "
				                     "tostring(temp:canSelectCustom()) .. ' ' .. tostring(temp:canDeselect())"),
				          c.expected);
			}
			this->state->tutorialActive = false;
		}
	} // namespace
} // namespace tarvos::test
