/*
 * Turns action texts into a Lua chunk that returns a table with one function per action;
 * newAction() closes the collected lines into an action, and getText() wraps them all.
 */
#include "tarvos/ScriptBuilder.h"

#include "dorvik/Util.h"

namespace tarvos
{
	namespace
	{
		// Each line keeps its own leading tabs: template lines indent if-bodies that way.
		dstr actionBlock(const dstr& action)
		{
			return "\tfunction()\n\t\t" + dorvik::joined(action.split("\n", -1, true), "\n\t\t") + "\n\tend,\n";
		}
	} // namespace

	dstr makeActionScript(const dstr& action)
	{
		return "return\n{\n" + actionBlock(action) + "}\n";
	}

	dstr makeActionsScript(darray<dstr> actions)
	{
		darray<dstr> blocks;
		for (const dstr& action : actions)
		{
			blocks.add(actionBlock(action));
		}
		return "return\n{\n" + dorvik::joined(blocks, "\n") + "}\n";
	}

	void ScriptBuilder::newAction()
	{
		this->actions.add(dorvik::joined(this->lines, "\n"));
		this->lines.clear();
	}

	dstr ScriptBuilder::getText()
	{
		// Closes an unfinished action. Without open lines nothing is added, so a second call gives
		// the same text.
		if (this->lines.size() > 0)
		{
			this->newAction();
		}
		return makeActionsScript(this->actions);
	}
} // namespace tarvos
