/*
 * Drives the level map, its start bubble and the way out of the map through real clicks and
 * frames. The fixture fills a small level table, a profile and a temporary state, points the kelda
 * and ludra globals at them and registers the scene. A test writes profile values first and then
 * calls enter(), because each entry builds a new scene and menu from them. Leaving for the
 * "caller" scene between rounds makes the next entry a real one. The last tests cover freeing the
 * GUI textures on machines short of memory and the limits that define such a machine.
 */
#include <gtest/gtest.h>

#include "Menu/Levels.h"
#include "Menu/PlayLevel.h"
#include "Scene/Game.h"
#include "Scene/Levels.h"
#include "Scene/Shop.h"
#include "System/CheatProfile.h"
#include "System/TempState.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/LogCapture.h"
#include "support/Screens.h"
#include "vessa/SystemInfo.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/ScrollArea.h"
#include "vessauiparticle/vessauiparticle.h"

namespace
{
	// Levels of the pack's first region (the seventh's button near the page's right edge), with thresholds
	// the tests choose.
	class LevelTable : public kelda::DataLookup
	{
	public:
		// Owns the levels and deletes them in the destructor. They stay writable, so a test can
		// change a level's thresholds through findLevel before it enters the map.
		darray<kelda::data::Level*> levels;
		~LevelTable() override
		{
			for (kelda::data::Level* level : levels)
			{
				delete level;
			}
		}
		void add(const dstr& name, const darray<int32_t>& scores)
		{
			kelda::data::Level* level = new kelda::data::Level();
			level->name = name;
			level->scores = scores;
			levels.add(level);
		}
		// The lookups below answer with nothing, since the table holds levels alone.
		darray<kelda::data::Item*> getItems() const override { return {}; }
		darray<kelda::data::MapItem*> getMapItems() const override { return {}; }
		darray<kelda::data::MapItemGenerator*> getMapItemGenerators() const override { return {}; }
		darray<kelda::data::MapItemProcessor*> getMapItemProcessors() const override { return {}; }
		kelda::data::Item* findItem(const dstr&) const override { return nullptr; }
		kelda::data::Upgradable* findUpgradable(const dstr&) const override { return nullptr; }
		kelda::data::Customer* findCustomer(const dstr&) const override { return nullptr; }
		kelda::data::Checkout* findCheckout(const dstr&) const override { return nullptr; }
		darray<kelda::data::ItemSet*> getItemSets() const override { return {}; }
		darray<kelda::data::Level*> getLevels() const override { return levels; }
		tarvos::data::MapObject* findTypedMapObject(const dstr&, const dstr&) const override { return nullptr; }
	};

	class LevelMapScreenTest : public game::ScreensTest
	{
	protected:
		LevelTable table;
		ludra::Profile player{"Tester"};
		System::TempState temp;
		// Both pointers belong to the scene manager's current scene; they are valid from enter()
		// until the next scene switch.
		Scene::Levels* scene = nullptr;
		Menu::Levels* menu = nullptr;

		void SetUp() override
		{
			ScreensTest::SetUp();
			// The map's star and unlock glows are particle objects.
			vessaparticle::init();
			// Builds on vessaparticle, so it starts after it and is destroyed before it in
			// TearDown.
			vessauiparticle::init();
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			table.add("bertin_restaurant_1", {1000, 2000, 3000});
			table.add("bertin_restaurant_2", {1000, 2000, 3000});
			table.add("bertin_restaurant_7", {1000, 2000, 3000});
			// A level with fewer than three thresholds counts as a bonus level; this one has a
			// single star to win.
			table.add("bertin_restaurant_x1", {500});
			// The three globals point at members of the fixture and have to be set before a map is
			// entered. TearDown clears them so that none outlives its target.
			kelda::dataLookup = &table;
			kelda::tempState = &temp;
			ludra::profile = &player;
			manager()->registerScene("Scene::Levels", []() { return new Scene::Levels(); });
			start();
		}
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				// The scenes go down while the profile, the state and the level table are still
				// reachable, and before the particle libraries are destroyed.
				vantor::destroy();
			}
			ludra::profile = nullptr;
			kelda::tempState = nullptr;
			kelda::dataLookup = nullptr;
			vessauiparticle::destroy();
			vessaparticle::destroy();
			ScreensTest::TearDown();
		}
		void set(const dstr& key, const darray<dstr>& values) { player.values[key] = ludra::Profile::_joinArray(values); }
		// Switches to the map and runs ten frames, which let the switch take effect, then stores
		// the new scene and menu. An exception becomes a test failure. A failed check leaves only
		// this helper, not the calling test.
		void enter()
		{
			try
			{
				manager()->switchScene("Scene::Levels");
				frames(10);
			}
			catch (dorvik::_Exception& e)
			{
				FAIL() << e.getFullMessage().c_str();
			}
			scene = dynamic_cast<Scene::Levels*>(manager()->getScene());
			ASSERT_NE(nullptr, scene);
			menu = dynamic_cast<Menu::Levels*>(scene->getLevelsMenu());
			ASSERT_NE(nullptr, menu);
		}
		static dstr textOf(vantor::Context* context, const dstr& name)
		{
			return context->getDataset()->getObject<vessaui::LabelBase>(name)->getText();
		}
		dstr image(vantor::Context* context, const dstr& name)
		{
			return context->getDataset()->getObject<vessaui::ImageBox>(name)->getImageName();
		}
	};
} // namespace

TEST_F(LevelMapScreenTest, StarsAndMarksFollowTheProfile)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"});
	set("LevelsSolved", {"bertin_restaurant_1", "bertin_restaurant_x1"});
	// Pairs of level name and number are written by hand with a tab between them. Two stars light
	// the pictures with index 0 and 1 and leave index 2 off.
	player.values["LevelsStars"] = "bertin_restaurant_1\t2";
	set("LevelsMouseFound", {"bertin_restaurant_1"});
	set("LevelsTaskCompleted", {"bertin_restaurant_x1"});
	enter();
	const char* expected[] = {"gui.gui/star_level_on", "gui.gui/star_level_on", "gui.gui/star_level_off"};
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(expected[i], image(menu, "star_" + dstr(i) + "_bertin_restaurant_1")) << i;
		// The second level has no entry among the stars, which counts as none won.
		EXPECT_EQ("gui.gui/star_level_off", image(menu, "star_" + dstr(i) + "_bertin_restaurant_2")) << i;
	}
	EXPECT_EQ("gui.gui/button_level_finished", image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/button_bonus_finished", image(menu, "button_bertin_restaurant_x1"));
	// Mouse and task marks come from separate lists: the first level has only the mouse, the bonus
	// level only the task.
	EXPECT_TRUE(menu->getObject("checkmark_mouse_bertin_restaurant_1")->isVisible());
	EXPECT_FALSE(menu->getObject("checkmark_mouse_bertin_restaurant_2")->isVisible());
	EXPECT_TRUE(menu->getObject("checkmark_task_bertin_restaurant_x1")->isVisible());
	EXPECT_FALSE(menu->getObject("checkmark_task_bertin_restaurant_1")->isVisible());
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isEnabled());
}

TEST_F(LevelMapScreenTest, ClickingASecondLevelRestoresTheFirstBeforeHighlighting)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	player.values["LevelsStars"] = "bertin_restaurant_1\t2";
	enter();
	// Taken before the click; the highlighted picture's name is this one with "_selected" added.
	dstr normal = image(menu, "button_bertin_restaurant_1");
	click(menu->getObject("button_bertin_restaurant_1"));
	// Sixty frames make one second, time for the bubble to open fully before its contents are
	// checked or clicked.
	frames(60);
	EXPECT_EQ("bertin_restaurant_1", menu->selectedLevelName);
	EXPECT_EQ("bertin_restaurant_1", temp.selectedLevelName);
	EXPECT_EQ(normal + "_selected", image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/star_level_selected", image(menu, "star_1_bertin_restaurant_1"));
	// The highlight changes only stars that were won; with two stars the third stays off.
	EXPECT_EQ("gui.gui/star_level_off", image(menu, "star_2_bertin_restaurant_1"));
	EXPECT_TRUE(menu->playLevelMenu->isVisible());
	click(menu->playLevelMenu->getObject("button_exit"));
	frames(60);
	EXPECT_EQ("", menu->selectedLevelName);
	EXPECT_FALSE(menu->playLevelMenu->isVisible());
	EXPECT_TRUE(menu->inputAllowed);
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isEnabled());
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isVisible());
	click(menu->getObject("button_bertin_restaurant_2"));
	frames(3);
	// The first button and its won stars must be back to normal after a few frames, while the
	// second level has become the highlighted one.
	EXPECT_EQ(normal, image(menu, "button_bertin_restaurant_1"));
	EXPECT_EQ("gui.gui/star_level_on", image(menu, "star_1_bertin_restaurant_1"));
	EXPECT_EQ("bertin_restaurant_2", menu->highlightedLevel);
}

TEST_F(LevelMapScreenTest, TheStartBubbleShowsTheBestScoreOnTheBar)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_x1"});
	player.values["LevelsStars"] = "bertin_restaurant_1\t1";
	player.values["LevelsScores"] = "bertin_restaurant_1\t1500";
	enter();
	click(menu->getObject("button_bertin_restaurant_1"));
	frames(60);
	Menu::PlayLevel* bubble = menu->playLevelMenu;
	EXPECT_FALSE(bubble->specialLevel);
	// The best score is measured against the last threshold: 1500 / 3000 = 0.5.
	EXPECT_NEAR(0.5f, bubble->getDataset()->getObject<vessaui::ProgressBase>("progress_score")->getProgress(), 1e-5f);
	EXPECT_EQ("gui.gui/star_score_on", image(bubble, "image_star_0"));
	EXPECT_EQ("gui.gui/star_score_off", image(bubble, "image_star_1"));
	EXPECT_EQ("texts.LevelTitle_bertin_restaurant_1", textKey(bubble, "label_task_title"));
	EXPECT_TRUE(bubble->getObject("container_mouse")->isVisible());
	float buttonY = menu->getObject("button_bertin_restaurant_1")->getY();
	// The tooth sits 52 above the top of a regular level's button and 74 above that of a bonus
	// level.
	EXPECT_FLOAT_EQ(buttonY - 52.0f, bubble->getObject("dialog_tooth_left")->getY());

	click(bubble->getObject("button_exit"));
	frames(60);
	click(menu->getObject("button_bertin_restaurant_x1"));
	frames(3);
	EXPECT_TRUE(bubble->specialLevel);
	vessaui::Object* tasks = bubble->getObject("container_tasks");
	vessaui::Object* task = bubble->getObject("container_task");
	// A bonus level's task stands centred in its container: half the container's width less half
	// its own.
	EXPECT_FLOAT_EQ(tasks->getWidth() * 0.5f - task->getWidth() * 0.5f, task->getX());
	buttonY = menu->getObject("button_bertin_restaurant_x1")->getY();
	EXPECT_FLOAT_EQ(buttonY - 74.0f, bubble->getObject("dialog_tooth_left")->getY());
	EXPECT_TRUE(menu->getObject("selector_bertin_restaurant_x1")->isVisible());
}

TEST_F(LevelMapScreenTest, TheStartBubbleFitsItsBarAndStarsToTheLevelsThresholds)
{
	struct Case
	{
		const char* level;
		darray<int32_t> thresholds;
		int best;
		int stars;
		float bar;
		int marks;
	};
	// The bar shows best score over last threshold, such as 600 / 800 = 0.75, yet it stays at 0 in
	// both rows without a star: 900 of 3000 is not shown as 0.3.
	const Case cases[] = {
	    {"bertin_restaurant_1", {1000, 2000, 3000}, 900, 0, 0.0f, 3},
	    {"bertin_restaurant_1", {1000, 2000, 3000}, 1500, 1, 0.5f, 3},
	    {"bertin_restaurant_1", {1000, 2000, 3000}, 3000, 3, 1.0f, 3},
	    {"bertin_restaurant_x1", {500}, 250, 0, 0.0f, 1},
	    {"bertin_restaurant_x1", {500}, 500, 1, 1.0f, 1},
	    // A bonus level may have two thresholds: one mark each, evenly before the end.
	    {"bertin_restaurant_x1", {400, 800}, 600, 1, 0.75f, 2},
	};
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_x1"});
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.level << " " << c.thresholds.size() << " thresholds, best " << c.best);
		// Changes the shared table before enter(), so the new map and bubble read this row's
		// thresholds.
		kelda::dataLookup->findLevel(c.level)->scores = c.thresholds;
		player.values["LevelsStars"] = dstr(c.level) + "\t" + dstr(c.stars);
		player.values["LevelsScores"] = dstr(c.level) + "\t" + dstr(c.best);
		enter();
		click(menu->getObject("button_" + dstr(c.level)));
		frames(60);
		Menu::PlayLevel* bubble = menu->playLevelMenu;
		ASSERT_TRUE(bubble->isVisible());
		EXPECT_EQ(c.thresholds.size() < 3, bubble->specialLevel);
		EXPECT_NEAR(c.bar, bubble->getDataset()->getObject<vessaui::ProgressBase>("progress_score")->getProgress(), 1e-5f);
		EXPECT_EQ(dstr(c.best), textOf(bubble, "value_score"));
		float width = bubble->getObject("progress_score")->getWidth();
		for (int i = 0; i < 3; ++i)
		{
			vessaui::Object* dash = bubble->getObject("image_score_dash_" + dstr(i));
			EXPECT_EQ(i < c.marks, dash->isVisible()) << i;
			if (i < c.marks)
			{
				// The centre of mark i lies at (i + 1) / marks of the bar's width. Three marks
				// stand at one third, two thirds and the end; two stand at the half and the end; a
				// single one stands at the end.
				EXPECT_FLOAT_EQ(width * (i + 1) / c.marks, dash->getX() + dash->getWidth() * 0.5f) << i;
				EXPECT_EQ(dstr(c.thresholds[i]), textOf(bubble, "label_score_star_" + dstr(i))) << i;
				EXPECT_EQ(i < c.stars ? "gui.gui/star_score_on" : "gui.gui/star_score_off", image(bubble, "image_star_" + dstr(i))) << i;
			}
		}
		// Closing the bubble leaves no level selected.
		click(bubble->getObject("button_exit"));
		frames(60);
		EXPECT_FALSE(bubble->isVisible());
		EXPECT_EQ("", menu->selectedLevelName);
		// Leaves the map so that the next round's enter() builds it anew from the changed profile.
		manager()->switchScene("caller");
		frames(10);
	}
}

TEST_F(LevelMapScreenTest, NewlyUnlockedLevelsWobbleOnceAndHoldTheInput)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	// The map takes this list over on entry and empties it. The second entry therefore finds
	// nothing new: no particle, no wait.
	temp.newlyUnlockedLevels = {"bertin_restaurant_2"};
	temp.selectedLevelName = "bertin_restaurant_1";
	enter();
	EXPECT_TRUE(menu->getObject("particle_unlocked_bertin_restaurant_2")->isEnabled());
	EXPECT_GT(menu->waitTime, 0.0f);
	EXPECT_TRUE(temp.newlyUnlockedLevels.size() == 0);
	manager()->switchScene("caller");
	frames(10);
	enter();
	EXPECT_FALSE(menu->getObject("particle_unlocked_bertin_restaurant_2")->isEnabled());
	EXPECT_FLOAT_EQ(0.0f, menu->waitTime);
}

TEST_F(LevelMapScreenTest, TheUnlockCelebrationHoldsClicksForOneAndAHalfSeconds)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	temp.newlyUnlockedLevels = {"bertin_restaurant_2"};
	enter();
	// A few frames of the wait have passed on entering.
	EXPECT_GT(menu->waitTime, 1.5f - 10.5f / 60.0f);
	EXPECT_LE(menu->waitTime, 1.5f);
	// The wobble turns the button, so its angle is not zero during the wait.
	EXPECT_NE(0.0f, menu->getObject("button_bertin_restaurant_2")->getAngle());
	click(menu->getObject("button_bertin_restaurant_2"));
	frames(3);
	// The click fell into the wait and is dropped, not kept for later.
	EXPECT_EQ("", menu->selectedLevelName);
	EXPECT_FALSE(menu->playLevelMenu->isVisible());
	// Past the wait the same click opens the level.
	frames(90);
	EXPECT_FLOAT_EQ(0.0f, menu->waitTime);
	click(menu->getObject("button_bertin_restaurant_2"));
	frames(60);
	EXPECT_EQ("bertin_restaurant_2", menu->selectedLevelName);
	EXPECT_TRUE(menu->playLevelMenu->isVisible());
}

TEST_F(LevelMapScreenTest, PathsOpenForUnlockedRegularLevelsButTheFirst)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_2"});
	enter();
	vessaui::Dataset* map = scene->getDataset();
	if (map->hasObject("path_bertin_restaurant_2"))
	{
		// The leading underscore matters: "trail_unlocked_" contains "locked_" but not "_locked_",
		// so an opened trail passes.
		EXPECT_EQ(dstr::npos, map->getObject<vessaui::ImageBox>("path_bertin_restaurant_2")->getImageName().find("_locked_"));
	}
	else
	{
		ADD_FAILURE() << "the map has no path to the second level";
	}
}

TEST_F(LevelMapScreenTest, OnlyUnlockedLevelsHaveTheirPathsOpened)
{
	struct Case
	{
		darray<dstr> unlocked;
		const char* second;
		const char* bonus;
	};
	// A bonus level's trail opens with the level, as a regular level's does.
	const Case cases[] = {
	    {{"bertin_restaurant_1"}, "scene/levels.trail_locked_bertin_restaurant_2", "scene/levels.trail_locked_bertin_restaurant_x1"},
	    {{"bertin_restaurant_1", "bertin_restaurant_x1"},
	     "scene/levels.trail_locked_bertin_restaurant_2",
	     "scene/levels.trail_unlocked_bertin_restaurant_x1"},
	    {{"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"},
	     "scene/levels.trail_unlocked_bertin_restaurant_2",
	     "scene/levels.trail_unlocked_bertin_restaurant_x1"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.unlocked.size());
		set("LevelsUnlocked", c.unlocked);
		enter();
		vessaui::Dataset* map = scene->getDataset();
		// Level 2 and the bonus level are checked in each row, so a trail that opens along with
		// the wrong level is noticed.
		EXPECT_EQ(c.second, std::string(map->getObject<vessaui::ImageBox>("path_bertin_restaurant_2")->getImageName().c_str()));
		EXPECT_EQ(c.bonus, std::string(map->getObject<vessaui::ImageBox>("path_bertin_restaurant_x1")->getImageName().c_str()));
		manager()->switchScene("caller");
		frames(10);
	}
}

TEST_F(LevelMapScreenTest, TheStartBubbleOpensRightOfTheButtonOrLeftNearTheEdge)
{
	set("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_7"});
	enter();
	Menu::PlayLevel* bubble = menu->playLevelMenu;
	// The room the bubble needs to the right of the button's left edge: the dialog's width and 252
	// more.
	float width = bubble->getObject("dialog_play_level")->getWidth() + 120.0f + 132.0f;
	struct Case
	{
		const char* level;
		bool right;
	};
	// The seventh level's button sits beyond the bubble's reach, the first in the left half of the page.
	const Case cases[] = {{"bertin_restaurant_7", false}, {"bertin_restaurant_1", true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.level);
		vessaui::Object* button = menu->getObject("button_" + dstr(c.level));
		// The button's place in the visible page: its own x plus its parent's, less the distance
		// scrolled.
		float bx = button->getX() + button->getParent()->getX() - menu->getScrollArea()->getScrollOffsetX();
		// Makes sure the page still puts each button on the side its row claims; otherwise the
		// checks below would test the wrong branch.
		ASSERT_EQ(c.right, bx + width < menu->getObject("root")->getWidth());
		click(button);
		frames(60);
		EXPECT_EQ(c.right, bubble->opensRight);
		// Opening left moves the bubble back by its whole reach and 18 more. The dialog stands 200
		// further right than dialogX in both directions.
		EXPECT_FLOAT_EQ(c.right ? bx : bx - (width + 18.0f), bubble->dialogX);
		EXPECT_FLOAT_EQ(bubble->dialogX + 200.0f, bubble->getObject("dialog_play_level")->getX());
		// Only one tooth shows, the one on the side facing the button.
		EXPECT_EQ(c.right, bubble->getObject("dialog_tooth_left")->isVisible());
		EXPECT_EQ(!c.right, bubble->getObject("dialog_tooth_right")->isVisible());
		click(bubble->getObject("button_exit"));
		frames(60);
	}
}

TEST_F(LevelMapScreenTest, ArrowRightScrollsAtItsSpeedUntilTheEnd)
{
	set("LevelsUnlocked", {"bertin_restaurant_1"});
	enter();
	vessaui::ScrollArea* area = menu->getScrollArea();
	// The cursor in the middle: the edges scroll as well.
	queueMouse(game::MouseType::Move, mvec2(window->getWidth() * 0.5f, window->getHeight() * 0.5f));
	deliver();
	frames(2);
	float start = area->getScrollOffsetX();
	EXPECT_FALSE(menu->getObject("button_arrow_left")->isEnabled());
	// The game watches the arrow keys from its start.
	vantor::input->registerKey(vessa::Key::ArrowRight);
	vantor::input->onKeyDown(vessa::Key::ArrowRight);
	frames(12, 1.0f / 60.0f);
	float moved = area->getScrollOffsetX() - start;
	// One frame may pass between the key and the first step.
	EXPECT_GE(moved, 2500.0f * 11.0f / 60.0f - 0.5f);
	EXPECT_LE(moved, 2500.0f * 12.0f / 60.0f + 0.5f);
	EXPECT_TRUE(menu->getObject("button_arrow_left")->isEnabled());
	// Two more seconds would cover up to 5000 units, so the map has to stop at its end by itself.
	frames(120);
	// The largest offset is the content's width less the width of the visible part.
	float end = area->getWidth() - area->getParent()->getWidth();
	EXPECT_FLOAT_EQ(end, area->getScrollOffsetX());
	EXPECT_FALSE(menu->getObject("button_arrow_right")->isEnabled());
	// The map background follows the buttons.
	EXPECT_FLOAT_EQ(-std::min(end, scene->getDataset()->getObject("scroll_area")->getWidth() -
	                                   scene->getDataset()->getObject("scroll_area")->getParent()->getWidth()),
	                scene->getDataset()->getObject("scroll_area")->getX());
	// Lets go of the key so that the shared input object does not keep it held.
	vantor::input->onKeyUp(vessa::Key::ArrowRight);
	frames(2);
}

TEST_F(LevelMapScreenTest, TouchInputHidesTheArrowsAndDragsTheMap)
{
	set("LevelsUnlocked", {"bertin_restaurant_1"});
	enter();
	EXPECT_TRUE(menu->getObject("button_arrow_left")->isVisible());
	// The window's mode is set along with the notification, so both sources agree whichever the
	// menu asks.
	window->setInputMode(vessa::InputMode::Touch);
	menu->onInputModeChanged(vessa::InputMode::Touch);
	frames(2);
	EXPECT_FALSE(menu->getObject("button_arrow_left")->isVisible());
	EXPECT_FALSE(menu->getObject("button_arrow_right")->isVisible());
	EXPECT_TRUE(menu->getScrollArea()->isAllowDrag());
	// With the arrows hidden, no scroll direction may stay active.
	EXPECT_EQ(0, menu->scrollDirection);
	window->setInputMode(vessa::InputMode::Mouse);
	menu->onInputModeChanged(vessa::InputMode::Mouse);
	frames(2);
	EXPECT_TRUE(menu->getObject("button_arrow_right")->isVisible());
	EXPECT_FALSE(menu->getScrollArea()->isAllowDrag());
}

TEST_F(LevelMapScreenTest, ANewPlayerGoesStraightIntoTheLevelOthersThroughTheShop)
{
	// A plain game::Caller under both names is enough, since only the name of the chosen scene is
	// checked; no level or shop has to be set up.
	manager()->registerScene("Scene::Game", [this]() { return new game::Caller(journal); });
	manager()->registerScene("Scene::Shop", [this]() { return new game::Caller(journal); });
	struct Case
	{
		darray<dstr> unlocked;
		const char* scene;
	};
	// One unlocked level marks a new player, who skips the shop; a second one is enough to be led
	// through it.
	const Case cases[] = {{{"bertin_restaurant_1"}, "Scene::Game"}, {{"bertin_restaurant_1", "bertin_restaurant_2"}, "Scene::Shop"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.scene);
		set("LevelsUnlocked", c.unlocked);
		enter();
		click(menu->getObject("button_bertin_restaurant_1"));
		frames(60);
		click(menu->playLevelMenu->getObject("button_play"));
		frames(30);
		EXPECT_EQ(c.scene, manager()->getSceneName());
	}
}

TEST_F(LevelMapScreenTest, TheCheatProfileUnlocksEveryLevel)
{
	// The upper-case form shows that the name is matched without regard to case.
	player.name = System::defaultCheatProfileName.uppered();
	set("LevelsUnlocked", {"bertin_restaurant_1"});
	support::LogCapture log;
	enter();
	int announced = 0;
	for (const std::string& line : log.lines())
	{
		announced += (line.find("Unlocking all levels.") != std::string::npos ? 1 : 0);
	}
	// The message must come once for the whole entry, not once per level.
	EXPECT_EQ(1, announced);
	EXPECT_TRUE(menu->unlockAllLevels);
	// Neither this level nor the bonus level is in the profile's unlocked list, so only the cheat
	// can enable them.
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_2")->isEnabled());
	EXPECT_TRUE(menu->getObject("button_bertin_restaurant_x1")->isEnabled());
}

TEST_F(LevelMapScreenTest, NewRecipesDrawAttentionToTheRecipeButton)
{
	struct Case
	{
		const char* value;
		bool on;
	};
	// The value is read as a flag: "yes" counts as on, while an empty value, "0" and "FALSE" count
	// as off.
	const Case cases[] = {{"1", true}, {"yes", true}, {"", false}, {"0", false}, {"FALSE", false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.value);
		set("LevelsUnlocked", {"bertin_restaurant_1"});
		player.values["NewRecipesUnlocked"] = c.value;
		enter();
		EXPECT_EQ(c.on, menu->getDataset()->getAnimator("animator_recipes")->isEnabled());
		manager()->switchScene("caller");
		frames(10);
	}
}

namespace
{
	struct LeavingCase
	{
		const char* next;
		bool shortOfMemory;
		bool freed;
	};

	// Stable test names: the case's own words instead of its bytes.
	void PrintTo(const LeavingCase& c, std::ostream* out)
	{
		*out << c.next << (c.shortOfMemory ? " on a short machine" : " on a roomy machine");
	}

	// The map left for another scene on a machine that is or is not short of memory.
	class LevelMapLeavingTest : public LevelMapScreenTest, public testing::WithParamInterface<LeavingCase>
	{
	protected:
		// Scene::shortOfMemory is a replaceable function shared by the whole program. The test
		// swaps it, and TearDown puts this copy back before the base class cleans up.
		std::function<bool()> savedCheck;

		void SetUp() override
		{
			LevelMapScreenTest::SetUp();
			savedCheck = Scene::shortOfMemory;
			// The real scenes are registered here, since what is freed depends on which scene
			// comes next.
			manager()->registerScene("Scene::Game", []() { return new Scene::Game(); });
			manager()->registerScene("Scene::Shop", []() { return new Scene::Shop(); });
		}
		void TearDown() override
		{
			Scene::shortOfMemory = savedCheck;
			LevelMapScreenTest::TearDown();
		}
	};
} // namespace

TEST_P(LevelMapLeavingTest, TheGuiTexturesAreFreedOnlyForALevelOnAShortMachine)
{
	const LeavingCase& c = GetParam();
	// The scene manager owns the shared GUI dataset from here on and deletes it at the end.
	manager()->registerDataset(gui);
	// The manager owns the dataset now; without the null the fixture would still hold a pointer to
	// it.
	gui = nullptr;
	manager()->activateDataset("gui", false);
	ASSERT_TRUE(manager()->getActiveDatasets().has("gui"));
	Scene::shortOfMemory = [&c]() { return c.shortOfMemory; };
	// Made directly instead of through the manager, so the test decides when the map is destroyed.
	auto* levels = new Scene::Levels();
	// The next scene is made at once and set up only in the next frame, after the map is gone.
	ASSERT_TRUE(manager()->switchScene(c.next));
	// Starts after the switch, so the captured lines come from the map's destruction.
	support::LogCapture log;
	// The destructor decides on freeing: it does so when the next scene is the shop or a level and
	// the machine is short of memory. Leaving for "caller" keeps the textures even then.
	delete levels;
	EXPECT_EQ(!c.freed, manager()->getActiveDatasets().has("gui"));
	bool warned = false;
	for (const std::string& line : log.lines())
	{
		warned = warned || line.find("Processing low memory warning") != std::string::npos;
	}
	// The low memory warning is how the textures get freed, so its log line has to appear exactly
	// when they are.
	EXPECT_EQ(c.freed, warned);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LevelMapLeavingTest,
                         testing::Values(LeavingCase{"Scene::Shop", true, true}, LeavingCase{"Scene::Game", true, true},
                                         LeavingCase{"Scene::Shop", false, false}, LeavingCase{"Scene::Game", false, false},
                                         LeavingCase{"caller", true, false}),
                         [](const testing::TestParamInfo<LeavingCase>& info)
                         {
	                         // Names of parameterised tests may not contain colons, so the prefix
	                         // is dropped: "Scene::Shop" on a short machine becomes
	                         // ShopOnAShortMachine.
	                         dstr next = dstr(info.param.next).replace("Scene::", "");
	                         return std::string(next.c_str()) + (info.param.shortOfMemory ? "OnAShortMachine" : "OnARoomyMachine");
                         });

TEST(LevelMapMemoryTest, ShortOfMemoryByMemoryTextureMemoryOrDisplay)
{
	struct Case
	{
		int ram;
		float displayHeight;
		int freeTexture;
		bool expected;
	};
	// One limit suffices to be short, and the rows step over each on its own: memory below 1000
	// (999 is short, 1000 is not), a display height of 480 or less, and free texture memory from 1
	// to 399. A texture value of 0 means unknown and never counts as short by itself.
	const Case cases[] = {
	    {4096, 1080.0f, 0, false}, // texture memory unknown
	    {4096, 1080.0f, 2048, false}, {999, 1080.0f, 0, true},  {1000, 1080.0f, 0, false}, {4096, 1080.0f, 399, true},
	    {4096, 1080.0f, 400, false},  {4096, 1080.0f, 1, true}, {4096, 480.0f, 0, true},   {4096, 481.0f, 0, false},
	};
	for (const Case& c : cases)
	{
		vessa::SystemInfo info;
		info.ram = c.ram;
		info.displayResolution = mvec2(1920.0f, c.displayHeight);
		EXPECT_EQ(c.expected, Scene::isShortOfMemory(info, c.freeTexture))
		    << c.ram << " MB, " << c.displayHeight << " px, " << c.freeTexture;
	}
}
