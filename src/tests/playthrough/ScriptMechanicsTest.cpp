/*
 * Passes short init scripts as text to driver::scriptMechanics and compares the names it returns
 * with a table of expected ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RestaurantRun.h"

// The balance table's mechanics column names what a level's init script asks for.
TEST(ScriptMechanics, EachTaskCallOfAnInitScriptIsNamedWithItsNumbers)
{
	struct Case
	{
		// Some rows end in a line break and some do not, so a call on an unterminated last line
		// has to be found too.
		const char* script;
		// Compared as a whole vector, so order and number count: the task comes before "tutorial",
		// and an empty list means the script must yield no name at all.
		std::vector<std::string> expected;
	};
	// A count may come through a variable: level_task_soups = 4 must give "x4". The closing 200 or
	// 0 of the count calls shows up in no name. Placing the mouse gives "find the mouse" under the
	// "find_mouse" task, but adds nothing under "serve_soups".
	const Case cases[] = {
	    {"tasks.begin(false)\ntasks.countServed(\"soups\", 3, 200)\n", {"task: serve soups x3"}},
	    {"level_task_soups = 4\ntasks.countServed(\"soup\", level_task_soups, 200)\n", {"task: serve soup x4"}},
	    {"tasks.countServedTo(kitchen.regularId, 3, 200)\nkitchen.seatRegular()\n", {"task: serve one guest x3"}},
	    {"tasks.countQuick(6, 200)", {"task: quick serves x6"}},
	    {"tasks.countHappy(15, 200)", {"task: happy guests x15"}},
	    {"tasks.countCombos(2, 0)", {"task: combos x2"}},
	    {"tasks.countTables(4, 0)", {"task: tables served x4"}},
	    {"tasks.countServedAt(\"bar\", 5, 200)", {"task: serve at the bar x5"}},
	    {"tasks.begin(true)\ntasks.keepEveryGuest()\n", {"task: keep every guest"}},
	    {"tasks.begin(true)\ntasks.burnNothing()\n", {"task: burn nothing"}},
	    {"tasks.begin(true, \"wait_no_longer\")\ntasks.keepWaitsUnder(25)\n", {"task: nobody waits over 25 s"}},
	    {"tasks.begin(true, \"serve_in_turn\")\ntasks.serveInTurn()\n", {"task: serve in turn"}},
	    {"tasks.countEachDish({\"soup\", \"pie\"}, 2, 0)\n", {"task: each dish of a list"}},
	    {"tasks.begin(true, \"small_crowd\")\ntasks.keepCrowdAtMost(2)\n", {"task: at most 2 waiting"}},
	    {"tasks.keepTillUnder(15)", {"task: nobody waits at the till over 15 s"}},
	    {"tasks.carryAtMost(2)", {"task: carry at most 2"}},
	    {"tasks.serveLineFirst(\"juice\")", {"task: the juice first"}},
	    {"tasks.keepDishesFresh(20)", {"task: no dish in hand over 20 s"}},
	    {"level_task = \"find_mouse\"\ntasks.begin(false)\n", {"task: find the mouse"}},
	    {"tasks.begin(false, \"find_mouse\")\nkitchen_mouse.place(150, 560)\n", {"task: find the mouse"}},
	    {"tasks.begin(false, \"serve_soups\")\ntasks.countServed(\"soups\", 3, 200)\nkitchen_mouse.place(560, 860)\n",
	     {"task: serve soups x3"}},
	    {"tasks.countServed(\"soups\", 3, 200)\ntutorial.begin({})\n", {"task: serve soups x3", "tutorial"}},
	    {"-- No task here.\nlevel_task = \"\"\ntasks.begin(true)\n", {}},
	};
	for (const Case& each : cases)
	{
		// EXPECT_EQ lets the remaining rows run after a mismatch, and the printed script tells
		// which row failed.
		EXPECT_EQ(each.expected, driver::scriptMechanics(each.script)) << each.script;
	}
}
