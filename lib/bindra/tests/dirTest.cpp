/*
 * Runs the bindra.dir functions from Lua against a small folder tree made anew for each test.
 * SetUp writes the tree and stores its path in the Lua global root; each test then pairs Lua
 * expressions with the text they must give. The cases that name root depend on that order, while
 * the path-text cases need no files.
 */
#include "support/ModuleFixture.h"
#include "support/TempDir.h"

namespace bindra::test
{
	namespace
	{
		class DirTest : public ModuleTest
		{
		protected:
			support::TempDir folder{support::TempDir::belowWorkingFolder};

			void SetUp() override
			{
				ModuleTest::SetUp();
				// Names are created out of alphabetical order, so a listing in creation order
				// would fail the tests.
				this->folder.write(this->folder.path("b.txt"), "b");
				this->folder.write(this->folder.path("a.lua"), "a");
				this->folder.write(this->folder.path("Mixed.txt"), "m");
				this->folder.makeFolder("zeta");
				this->folder.makeFolder("alpha");
				this->folder.makeFolder("empty");
				this->folder.write(this->folder.path("alpha/inner.txt"), "i");
				// The path is pasted into a quoted Lua literal, so it must not contain a single
				// quote.
				ASSERT_EQ(this->run("root = '" + this->folder.path() + "'"), "");
			}
		};

		TEST_F(DirTest, PathFunctionsOnlyComputeText)
		{
			// In 'a/./b/../c' the dot drops out and 'b/..' cancels itself, leaving a/c. Only the
			// last extension counts, so file.tar.gz gives gz.
			this->expectCases({
			    {"bindra.dir.baseName('a/b/c.txt')", "c.txt"},
			    {"bindra.dir.baseDir('a/b/c.txt')", "a/b"},
			    {"bindra.dir.normalize('a/./b/../c')", "a/c"},
			    {"bindra.dir.joinPath('a/', '/b')", "a/b"},
			    {"bindra.dir.joinPaths({'a', 'b', 'c.txt'})", "a/b/c.txt"},
			    {"bindra.dir.extensionOf('x/y/file.tar.gz')", "gz"},
			    {"bindra.dir.withoutExtension('x/y/file.txt')", "x/y/file"},
			    {"bindra.dir.systemize('a\\\\b') == bindra.dir.systemize('a\\\\b')", "true"},
			});
		}

		TEST_F(DirTest, ListingsAreArraysFromIndexOne)
		{
			// Folders come before files, and each group is in byte order, which puts Mixed.txt
			// before a.lua. Passing true prefixes the folder's path. Listings stay on one level:
			// inner.txt appears only when alpha itself is listed.
			this->expectCases({
			    {"table.concat(bindra.dir.files(root), ',')", "Mixed.txt,a.lua,b.txt"},
			    {"table.concat(bindra.dir.directories(root), ',')", "alpha,empty,zeta"},
			    {"table.concat(bindra.dir.contents(root), ',')", "alpha,empty,zeta,Mixed.txt,a.lua,b.txt"},
			    {"bindra.dir.files(root, true)[1] == root .. '/Mixed.txt'", "true"},
			    {"bindra.dir.directories(root, false)[3]", "zeta"},
			    {"#bindra.dir.files(root .. '/empty')", "0"},
			    {"#bindra.dir.directories(root .. '/alpha')", "0"},
			    {"bindra.dir.files(root .. '/alpha')[1]", "inner.txt"},
			});
		}

		TEST_F(DirTest, ExistsIsTheFileTest)
		{
			// A folder does not count as existing. With true the letter case must match too, so
			// mixed.txt is not found although Mixed.txt is there.
			this->expectCases({
			    {"bindra.dir.exists(root .. '/a.lua')", "true"},
			    {"bindra.dir.exists(root .. '/nothing.lua')", "false"},
			    {"bindra.dir.exists(root .. '/alpha')", "false"},
			    {"bindra.dir.exists(root .. '/mixed.txt', true)", "false"},
			    {"bindra.dir.exists(root .. '/Mixed.txt', true)", "true"},
			    {"bindra.dir.exists(root .. '/a.lua', false)", "true"},
			});
		}

		TEST_F(DirTest, FlagsMustBeBooleans)
		{
			// An optional flag may be left out, but an explicit nil is an error. Numbers are not
			// converted to text either, so baseName(5) fails.
			this->expectCases({
			    {"bindra.dir.exists(root, nil)",
			     "error: Error calling bindra__file__exists(string, [bool]), passed argument 2 as a nil, expected bool"},
			    {"bindra.dir.exists(root, 1)", "error: passed argument 2 as a number, expected bool"},
			    {"bindra.dir.files(root, 'yes')", "error: Error calling bindra__dir__files(string, [bool]), passed argument 2 as a string"},
			    {"bindra.dir.baseName(5)", "error: Error calling bindra__dir__baseName(string), passed argument 1 as a number"},
			    {"bindra.dir.joinPath('a')", "error: Cannot call bindra__dir__joinPath(string, string)! 1 arguments received"},
			    {"bindra.dir.joinPaths('a')", "error: passed argument 1 as a string, expected table"},
			});
		}

		TEST_F(DirTest, OneTableHoldsDirectoryAndFileFunctions)
		{
			const char* names[] = {"baseName", "baseDir",  "systemize",   "normalize", "joinPath",    "joinPaths",
			                       "exists",   "contents", "directories", "files",     "extensionOf", "withoutExtension"};
			for (const char* name : names)
			{
				EXPECT_EQ(this->value(dstr("type(bindra.dir.") + name + ")"), "function") << name;
			}
			EXPECT_EQ(this->value("bindra.dir.__class_name"), "bindra.dir");
			EXPECT_EQ(this->value("bindra.file"), "nil");
		}
	} // namespace
} // namespace bindra::test
