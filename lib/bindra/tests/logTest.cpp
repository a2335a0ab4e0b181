/*
 * Checks bindra.log, the Lua side of the program's log: writing lines, and reading and changing
 * the log settings as properties. These settings are global to the process, so the fixture saves
 * them, sets a known start and restores them after each test. Tests then run Lua and look at both
 * the captured lines and the C++ settings, which shows that the two sides share the same values.
 */
#include "dorvik/Log.h"
#include "support/ModuleFixture.h"

namespace bindra::test
{
	namespace
	{
		class LogModuleTest : public ModuleTest
		{
		protected:
			// Holds write, error, warn and debug in that order; SetUp and TearDown must use the
			// same positions.
			bool savedLevels[4] = {};
			darray<dstr> savedFilters;

			void SetUp() override
			{
				ModuleTest::SetUp();
				this->savedLevels[0] = dlog::levelWrite;
				this->savedLevels[1] = dlog::levelError;
				this->savedLevels[2] = dlog::levelWarn;
				this->savedLevels[3] = dlog::levelDebug;
				this->savedFilters = dlog::getTagFilters();
				// Every level but debug is on, and the empty filter list lets all tags through, so
				// a test changes only what it is about.
				dlog::levelWrite = true;
				dlog::levelError = true;
				dlog::levelWarn = true;
				dlog::levelDebug = false;
				dlog::setTagFilters({});
			}

			void TearDown() override
			{
				dlog::levelWrite = this->savedLevels[0];
				dlog::levelError = this->savedLevels[1];
				dlog::levelWarn = this->savedLevels[2];
				dlog::levelDebug = this->savedLevels[3];
				// The log settings go back before the base class takes down its own part.
				dlog::setTagFilters(this->savedFilters);
				ModuleTest::TearDown();
			}

			// The lines written under the tag "lua", in order.
			darray<dstr> luaLines()
			{
				darray<dstr> result;
				for (const LogLine& line : this->logLines())
				{
					if (line.tag == "lua")
					{
						result.add(line.message);
					}
				}
				return result;
			}
		};

		TEST_F(LogModuleTest, EachArgumentIsOneLine)
		{
			// A call without arguments writes no line at all, while an explicit nil is an argument
			// and gets its own line.
			ASSERT_EQ(this->run("bindra.log.write('a', 5, true)"), "");
			ASSERT_EQ(this->run("bindra.log.write()"), "");
			ASSERT_EQ(this->run("bindra.log.warn('w', nil)"), "");
			ASSERT_EQ(this->run("bindra.log.error(0.5, mvec2(1, 2))"), "");
			// The float text of 0.5 is the base library's display text.
			lua_pushnumber(L, 0.5);
			// Taking the text from the same function keeps the expected line independent of how
			// numbers are formatted.
			dstr half = toDisplayString(-1);
			lua_pop(L, 1);
			// Plain writes carry no prefix. The vector is one argument and so fills one line, with
			// its parts joined by a comma.
			darray<dstr> expected = {"a", "5", "true", "WARNING: w", "WARNING: nil", "ERROR: " + half, "ERROR: 1.000000,2.000000"};
			EXPECT_EQ(this->luaLines(), expected);
		}

		TEST_F(LogModuleTest, DebugLinesFollowTheLevelFlag)
		{
			ASSERT_EQ(this->run("bindra.log.debug('x')"), "");
			EXPECT_TRUE(this->luaLines().empty());
			ASSERT_EQ(this->run("bindra.log.level_debug = true"), "");
			EXPECT_TRUE(dlog::levelDebug.load());
			ASSERT_EQ(this->run("bindra.log.debug('x')"), "");
			// Only one line is there: the first call was dropped, not held back until the level
			// was switched on.
			EXPECT_EQ(this->luaLines(), darray<dstr>({"DEBUG: x"}));
		}

		TEST_F(LogModuleTest, PropertiesReadAndWriteTheLogSettings)
		{
			// Set from C++ to differ from the start value, so the level_warn case can pass only by
			// reading the live setting.
			dlog::levelWarn = false;
			// The cases build on each other: the copy test needs the filters stored by the case
			// before it.
			this->expectCases({
			    {"bindra.log.level_write", "true"},
			    {"bindra.log.level_warn", "false"},
			    {"bindra.log.level_debug", "false"},
			    {"bindra.log.output_enabled", "false"},
			    {"#bindra.log.tag_filters", "0"},
			    {"do bindra.log.level_error = false return bindra.log.level_error end", "false"},
			    {"do bindra.log.output_enabled = true return bindra.log.output_enabled end", "true"},
			    {"do bindra.log.tag_filters = {'lua', 'game'} return table.concat(bindra.log.tag_filters, ',') end", "lua,game"},
			    // A copy: changing it changes nothing.
			    {"do local f = bindra.log.tag_filters f[1] = 'x' return bindra.log.tag_filters[1] end", "lua"},
			});
			EXPECT_FALSE(dlog::levelError.load());
			EXPECT_EQ(dlog::getTagFilters(), darray<dstr>({"lua", "game"}));
			// A case above switched output on, and this class's TearDown restores only levels and
			// filters.
			dlog::outputEnabled = false;

			ASSERT_EQ(this->run("bindra.log.tag_filters = {}"), "");
			EXPECT_TRUE(dlog::getTagFilters().empty());
		}

		TEST_F(LogModuleTest, TagFiltersLetOnlyListedTagsThrough)
		{
			ASSERT_EQ(this->run("bindra.log.tag_filters = {'lua'}"), "");
			// Written from C++ under another tag, to show that a filter set in Lua applies to the
			// whole log.
			dlog::write("other", "dropped");
			ASSERT_EQ(this->run("bindra.log.write('kept')"), "");
			EXPECT_EQ(this->countLogged("dropped", "other"), 0);
			EXPECT_EQ(this->luaLines(), darray<dstr>({"kept"}));
		}

		TEST_F(LogModuleTest, UnknownNamesAndWrongValuesAreErrors)
		{
			// A value of the wrong type gives the same error as an unknown name. There is no
			// conversion to boolean, so 1, 0, nil and 'true' are all refused. A numeric key fails
			// earlier, at the check of the argument type.
			this->expectCases({
			    {"bindra.log.foo", "error: Cannot find property: bindra.log.foo"},
			    {"do bindra.log.foo = 1 end", "error: Cannot find property: bindra.log.foo"},
			    {"do bindra.log.level_warn = 1 end", "error: Cannot find property: bindra.log.level_warn"},
			    {"do bindra.log.level_warn = nil end", "error: Cannot find property: bindra.log.level_warn"},
			    {"do bindra.log.level_warn = 'true' end", "error: Cannot find property: bindra.log.level_warn"},
			    {"do bindra.log.output_enabled = 0 end", "error: Cannot find property: bindra.log.output_enabled"},
			    {"do bindra.log.tag_filters = 'lua' end", "error: Cannot find property: bindra.log.tag_filters"},
			    {"bindra.log[1]", "error: Error calling bindra__log__index(string), passed argument 1 as a number, expected string"},
			});
			// The refused assignments must have left the settings as SetUp made them.
			EXPECT_TRUE(dlog::levelWarn.load());
			EXPECT_TRUE(dlog::getTagFilters().empty());
		}

		TEST_F(LogModuleTest, FunctionsOfTheTableAreFoundBeforeProperties)
		{
			// Lua consults __index only for keys the table lacks, so its own functions and fields
			// are found without the property lookup.
			this->expectCases({
			    {"type(bindra.log.write)", "function"},
			    {"bindra.log.__class_name", "bindra.log"},
			    {"getmetatable(bindra.log) == bindra.log.__class_metatable", "true"},
			});
		}

		TEST_F(LogModuleTest, AWriterCalledFromAnObjectTextStillWritesEveryArgument)
		{
			// Making the object's text writes a line itself, in the middle of the outer call.
			ASSERT_EQ(this->run("mt = {__tostring = function() bindra.log.write('inner') return 'outer' end} mt.__index = mt "
			                    "object = setmetatable({__cptr = newproxy()}, mt)"),
			          "");
			ASSERT_EQ(this->run("bindra.log.write(object, 'last')"), "");
			// The text is made before its line is written, so inner comes first. That last still
			// follows shows the nested call did not disturb the outer call's arguments.
			EXPECT_EQ(this->luaLines(), darray<dstr>({"inner", "outer", "last"}));
		}
	} // namespace
} // namespace bindra::test
