#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace tarvos
{
	// A sequence script with one action: "return\n{\n\tfunction()\n\t\t<lines>\n\tend,\n}\n". Empty lines are dropped.
	dstr makeActionScript(const dstr& action);
	// One such block per action, the blocks separated by a blank line.
	dstr makeActionsScript(darray<dstr> actions);

	// Composes a sequence script's text action by action: writers append lines, then close the action.
	class ScriptBuilder
	{
	public:
		darray<dstr> actions;
		darray<dstr> lines;

		// Closes the action being written, also an empty one.
		void newAction();
		// Closes a pending action first.
		dstr getText();
	};
} // namespace tarvos
