#pragma once

#include "dorvik/String.h"

namespace kelda
{
	class GameState;
}

// The picture of a level's task by its kind, for the start panel and the results.
namespace Menu
{
	// "gui.gui/icon_task_" + kind; "gui.gui/icon_task" for a task without a counted kind.
	dstr taskIconName(const dstr& kind);
	// The kind of a level's task before the level runs, from the scripts' table (tasks.levelKind);
	// "" when the table does not know the level.
	dstr levelTaskKind(const dstr& levelId);
	// The kind the running level's task was started with; "" without one.
	dstr runningTaskKind(kelda::GameState* state);
} // namespace Menu
