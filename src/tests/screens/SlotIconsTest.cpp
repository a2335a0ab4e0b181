#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Look.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Object.h"

// The task's and the mouse's slots on the level's start panel and on the results: each shows one
// picture of the pack, the task's kind and the mouse's outline until the diamond and the mouse are won.
namespace
{
	// The one picture the slot (a container) shows, by image name; "" for none, "several" for more.
	std::string slotPicture(driver::GameDriver& game, const std::string& dataset, const std::vector<std::string>& boxes)
	{
		std::string shown;
		for (const std::string& name : boxes)
		{
			auto* box = dynamic_cast<vessaui::ImageBox*>(game.findObject(dataset, name));
			EXPECT_NE(nullptr, box) << name;
			if (box == nullptr || !box->isDerivedVisible())
			{
				continue;
			}
			EXPECT_NE(nullptr, box->getImage()) << name << " shows no image";
			shown = (shown.empty() ? std::string(box->getImageName().c_str()) : "several");
		}
		return shown;
	}

	const std::vector<std::string> taskSlot = {"icon_task_kind", "icon_diamond"};
	const std::vector<std::string> mouseSlot = {"icon_mouse_missing", "icon_mouse"};
} // namespace

TEST(SlotIconsTest, TheStartPanelShowsTheTasksKindOrItsDiamondAndTheMousesOutlineOrTheMouse)
{
	struct Case
	{
		const char* level;
		const char* task;
		const char* mouse;
	};
	// The first level done with its task and mouse, the next ones open; the bonus level has no mouse row.
	const Case cases[] = {
	    {"bertin_restaurant_1", "gui.gui/icon_diamond", "gui.gui/icon_mouse"},
	    {"bertin_restaurant_2", "gui.gui/icon_task_served", "gui.gui/icon_mouse_missing"},
	    {"bertin_restaurant_3", "gui.gui/icon_task_burn", "gui.gui/icon_mouse_missing"},
	    {"bertin_restaurant_x1", "gui.gui/icon_task", ""},
	};
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(
		    game, "Mira",
		    {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_3\tbertin_restaurant_x1",
		     "LevelsSolved:bertin_restaurant_1", "LevelsTaskCompleted:bertin_restaurant_1", "LevelsMouseFound:bertin_restaurant_1"}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.level);
			ASSERT_TRUE(game.click("menu/levels", std::string("button_") + each.level));
			ASSERT_TRUE(game.waitForStill("menu/play_level", "button_play"));
			EXPECT_EQ(each.task, slotPicture(game, "menu/play_level", taskSlot));
			EXPECT_EQ(each.mouse, slotPicture(game, "menu/play_level", mouseSlot));
			look::shoot(game, view, std::string("start-panel-slots-") + each.level);
			ASSERT_TRUE(game.click("menu/play_level", "button_exit"));
			ASSERT_TRUE(game.waitUntil([&] { return !game.findObject("menu/play_level", "button_play")->isDerivedVisible(); },
			                           "the panel closed", 300));
		}
	}
}

TEST(SlotIconsTest, TheResultsShowTheTasksKindUntilItsDiamondComesAndTheMousesOutlineUntilTheMouse)
{
	struct Case
	{
		const char* name;
		bool taskDone;
		bool mouseFound;
		const char* task;
		const char* mouse;
	};
	const Case cases[] = {
	    {"task failed, mouse missed", false, false, "gui.gui/icon_task_served", "gui.gui/icon_mouse_missing"},
	    {"task done, mouse found", true, true, "gui.gui/icon_diamond", "gui.gui/icon_mouse"},
	};
	const look::Look& view = look::firstLook();
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		driver::GameDriver game(look::cheatOptions(view));
		ASSERT_TRUE(look::startAtTitle(game, look::cheatProfile));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
		ASSERT_TRUE(game.click("menu/game/pause", each.taskDone ? "button_cheat_complete_task" : "button_cheat_fail_task"));
		if (each.mouseFound)
		{
			ASSERT_TRUE(game.click("menu/game/pause", "button_cheat_find_mouse"));
		}
		ASSERT_TRUE(game.click("menu/game/pause", "button_cheat_win"));
		ASSERT_TRUE(game.waitForObject("menu/game/finish", "button_ok", 600));
		// From the first frame the slots hold their pictures; the count-up brings the won ones.
		EXPECT_EQ("gui.gui/icon_task_served", slotPicture(game, "menu/game/finish", taskSlot));
		EXPECT_EQ("gui.gui/icon_mouse_missing", slotPicture(game, "menu/game/finish", mouseSlot));
		game.step(8 * 60);
		EXPECT_EQ(each.task, slotPicture(game, "menu/game/finish", taskSlot));
		EXPECT_EQ(each.mouse, slotPicture(game, "menu/game/finish", mouseSlot));
		look::shoot(game, view, std::string("results-slots-") + (each.taskDone ? "won" : "missed"));
	}
}
