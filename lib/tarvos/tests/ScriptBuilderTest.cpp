/*
 * Checks the exact Lua text that actions are turned into, both by ScriptBuilder and by the two
 * free functions. In the builder, lines collect in one array, newAction closes them into an
 * action, and getText closes what is still open before it joins the actions into one returned
 * table. The expected texts are compared in full, since tabs and blank lines are part of the
 * shape.
 */
#include <gtest/gtest.h>

#include <string>

#include "tarvos/ScriptBuilder.h"

namespace tarvos::test
{
	namespace
	{
		struct TextCase
		{
			const char* what;
			dstr text;
			const char* expected;
		};
	} // namespace

	TEST(ScriptBuilderTest, TextsHaveTheFixedShape)
	{
		ScriptBuilder pending;
		pending.lines.add("self:moveTo(1, 2)");
		pending.lines.add("\tlog('x')");
		ScriptBuilder twoInARow;
		twoInARow.lines.add("a()");
		twoInARow.newAction();
		twoInARow.newAction();
		twoInARow.lines.add("b()");
		ScriptBuilder closed;
		closed.lines.add("a()");
		closed.newAction();

		// Body lines get two tabs on top of their own, so a line that starts with one tab comes
		// out with three. Empty lines are dropped, but an empty action keeps one line with just
		// its tabs.
		const TextCase cases[] = {
		    {"one action, its empty line dropped", makeActionScript("self:moveTo(3, 4)\n"),
		     "return\n{\n\tfunction()\n\t\tself:moveTo(3, 4)\n\tend,\n}\n"},
		    {"empty lines inside an action", makeActionScript("a()\n\n\nb()"), "return\n{\n\tfunction()\n\t\ta()\n\t\tb()\n\tend,\n}\n"},
		    {"an empty action", makeActionScript(""), "return\n{\n\tfunction()\n\t\t\n\tend,\n}\n"},
		    {"two actions, a blank line between the blocks", makeActionsScript({"a()", "b()"}),
		     "return\n{\n\tfunction()\n\t\ta()\n\tend,\n\n\tfunction()\n\t\tb()\n\tend,\n}\n"},
		    {"no actions", makeActionsScript({}), "return\n{\n}\n"},
		    {"a template line keeps its own tab", makeActionScript("if x then\n\ty()\nend"),
		     "return\n{\n\tfunction()\n\t\tif x then\n\t\t\ty()\n\t\tend\n\tend,\n}\n"},
		    {"getText closes a pending action", pending.getText(),
		     "return\n{\n\tfunction()\n\t\tself:moveTo(1, 2)\n\t\t\tlog('x')\n\tend,\n}\n"},
		    {"two newAction in a row append an empty action", twoInARow.getText(),
		     "return\n{\n\tfunction()\n\t\ta()\n\tend,\n\n\tfunction()\n\t\t\n\tend,\n\n\tfunction()\n\t\tb()\n\tend,\n}\n"},
		    {"getText with no pending lines appends nothing", closed.getText(), "return\n{\n\tfunction()\n\t\ta()\n\tend,\n}\n"},
		};
		for (const TextCase& c : cases)
		{
			EXPECT_EQ(std::string(c.text), std::string(c.expected)) << c.what;
		}
	}

	// The first getText moves the open line into an action, so a second call finds nothing to
	// close and gives the same text instead of adding an empty action.
	TEST(ScriptBuilderTest, GetTextLeavesTheBuilderClosedAndTheCallersArrayAlone)
	{
		ScriptBuilder builder;
		builder.lines.add("a()");
		const dstr first = builder.getText();
		EXPECT_EQ(builder.lines.size(), 0);
		EXPECT_EQ(builder.actions.size(), 1);
		EXPECT_EQ(std::string(builder.getText()), std::string(first));

		// The text loses the empty line, but the caller's string must keep it.
		darray<dstr> actions = {"x()\n\ny()"};
		makeActionsScript(actions);
		EXPECT_EQ(std::string(actions[0]), "x()\n\ny()");
	}
} // namespace tarvos::test
