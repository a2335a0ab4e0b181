/*
 * Runs executeScriptFolder on temporary folders and checks which scripts run, in which order, and
 * what a run leaves behind. Most scripts append their name to the global "order", so one string
 * shows the whole sequence. A loader reads files ahead while the calling thread runs them; the two
 * share queues, a failure slot and pass counters. Those have to be clean after a run, failed or
 * not, because the next run uses them again.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "ScriptFolder.h"
#include "support/LuaFixture.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

namespace bindra::test
{
	namespace
	{
		class ScriptFolderTest : public LuaTest
		{
		protected:
			// A script that appends its name to the global "order".
			static dstr recorder(const dstr& name) { return "order = (order or '') .. '" + name + " '"; }

			// Gives the text "nil" if no recorder script has run, since the global is then unset.
			dstr order() { return eval("order"); }

			// Returns the message of the exception, or an empty text if the run succeeded. The
			// exception's type is stored only if the caller passes a place for it.
			dstr failureOf(const dstr& path, dstr* type = nullptr)
			{
				try
				{
					executeScriptFolder(path);
				}
				catch (const dorvik::_Exception& e)
				{
					if (type != nullptr)
					{
						*type = e.getType();
					}
					return e.getMessage();
				}
				return "";
			}

			// The state shared by loader and runner. A leftover script would be run by the next
			// call, and a leftover failure or walk flag would make that run look failed or
			// unfinished.
			void expectQueuesEmpty()
			{
				EXPECT_EQ(scriptPathQueue.size(), 0);
				EXPECT_EQ(loadedScripts.size(), 0);
				EXPECT_EQ(loadedScriptNames.size(), 0);
				EXPECT_FALSE(folderWalkActive);
				EXPECT_EQ(loaderFailure, nullptr);
			}
		};

		// A directory entry that lists as a file but that no one can open, not even root.
		class UnopenableFile
		{
		public:
			explicit UnopenableFile(const dstr& path)
			{
				this->descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
				// Zeroed so that the path, copied with one byte less than the field holds, stays
				// terminated.
				sockaddr_un address{};
				address.sun_family = AF_UNIX;
				std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
				// Binding is what creates the entry in the folder. The test asserts this flag,
				// since without the entry there would be no file to fail on.
				this->bound = (bind(this->descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
			}
			// Closing the socket does not remove its entry, which stays until it is unlinked.
			~UnopenableFile() { close(this->descriptor); }

			bool bound = false;

		private:
			int descriptor = -1;
		};
	} // namespace

	TEST_F(ScriptFolderTest, WithoutManifestItsOwnScriptsRunInNameOrder)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		// Written out of order and with a capital B: the expected "a B c" ignores case, where
		// plain byte order would put B first. The text file and the sub-folder are passed over.
		folder.write(folder.path("c.lua"), recorder("c"));
		folder.write(folder.path("a.lua"), recorder("a"));
		folder.write(folder.path("B.lua"), recorder("B"));
		folder.write(folder.path("notes.txt"), recorder("txt"));
		folder.write(folder.path("sub/x.lua"), recorder("x"));
		executeScriptFolder(folder.path());
		EXPECT_EQ(order(), "a B c ");
		EXPECT_EQ(countLogged("Executing: " + folder.path("a.lua")), 1);
		// The name of the last script is still set after the run.
		EXPECT_EQ(eval("bindra.script_name"), folder.path("c.lua"));
		expectQueuesEmpty();
	}

	TEST_F(ScriptFolderTest, TheManifestFixesTheOrderAndOpensSubFolders)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		for (const char* name : {"a", "B", "c"})
		{
			folder.write(folder.path(dstr(name) + ".lua"), recorder(name));
		}
		folder.write(folder.path("Sub/z.lua"), recorder("sub/z"));
		folder.write(folder.path("Sub/y.lua"), recorder("sub/y"));
		folder.write(folder.path("other/never.lua"), recorder("never"));
		folder.write(folder.path(".hidden/never.lua"), recorder("hidden"));
		// Names match without regard to case, so "C.lua" finds c.lua and "sub" finds Sub. The
		// carriage return, the empty line, the missing file and the hidden folder are skipped, and
		// the second mention of c.lua does not run it again. B.lua is not listed and runs after
		// the listed ones, but the unlisted folder "other" stays closed.
		folder.write(folder.path("manifest.cfg"), "C.lua\r\nsub\n\nmissing.lua\n.hidden\na.lua\nc.lua\n");
		executeScriptFolder(folder.path());
		EXPECT_EQ(order(), "c sub/y sub/z a B ");
		// The path is logged with the spelling found on disk, not the one in the manifest.
		EXPECT_EQ(countLogged("Executing: " + folder.path("Sub/y.lua")), 1);
		expectQueuesEmpty();
	}

	TEST_F(ScriptFolderTest, SubFoldersFollowTheirOwnManifests)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("manifest.cfg"), "inner\nlast.lua");
		folder.write(folder.path("last.lua"), recorder("last"));
		folder.write(folder.path("inner/manifest.cfg"), "deep\nsecond.lua");
		folder.write(folder.path("inner/first.lua"), recorder("first"));
		folder.write(folder.path("inner/second.lua"), recorder("second"));
		folder.write(folder.path("inner/deep/d.lua"), recorder("d"));
		executeScriptFolder(folder.path());
		// The walk finishes a sub-folder before it goes on. "inner" comes first, and there "deep"
		// gives d, then second, then the unlisted first; after that the outer manifest goes on to
		// last.
		EXPECT_EQ(order(), "d second first last ");
	}

	TEST_F(ScriptFolderTest, NamesThatDifferOnlyInCaseAreReportedOnce)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("x.lua"), recorder("x"));
		folder.write(folder.path("X.lua"), recorder("X"));
		folder.write(folder.path("manifest.cfg"), "x.lua");
		executeScriptFolder(folder.path());
		EXPECT_EQ(countLogged("WARNING: There are multiple files and/or directories with the same name, but different cases in '" +
		                      folder.path() + "'!"),
		          1);
		// A script adds two characters, its letter and a space, so 4 means that two scripts ran.
		// Which of them came first is left open.
		EXPECT_EQ(order().size(), 4u);
	}

	TEST_F(ScriptFolderTest, ScriptsRunInTheEnvironmentGiven)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("a.lua"), "inside = true");
		// The environment has to exist before a folder can be run in it.
		ASSERT_TRUE(createEnvironment("envs.folder"));
		executeScriptFolder(folder.path(), "envs.folder");
		EXPECT_EQ(eval("envs.folder.inside"), "true");
		// The script's assignment stayed in its environment and did not reach the globals.
		EXPECT_EQ(eval("inside"), "nil");
	}

	TEST_F(ScriptFolderTest, AFailingScriptEndsTheRun)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("a.lua"), recorder("a"));
		folder.write(folder.path("b.lua"), "error('broken on purpose')");
		folder.write(folder.path("c.lua"), recorder("c"));
		dstr type;
		dstr message = failureOf(folder.path(), &type);
		EXPECT_EQ(type, "LuaException");
		EXPECT_TRUE(message.contains("broken on purpose")) << message;
		// The context line names the script that failed, so the error can be traced to its file.
		EXPECT_TRUE(message.contains("\nContext: " + folder.path("b.lua") + "\n")) << message;
		EXPECT_EQ(order(), "a ");
		expectQueuesEmpty();

		// Nothing of the failed run is left to run with the next one.
		support::TempDir next{support::TempDir::belowWorkingFolder};
		next.write(next.path("n.lua"), recorder("n"));
		executeScriptFolder(next.path());
		// The global keeps the "a " of the failed run. A leftover c.lua would show up between the
		// two names.
		EXPECT_EQ(order(), "a n ");
	}

	TEST_F(ScriptFolderTest, AFileTheLoaderCannotOpenFailsTheRunOnTheMainThread)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("a.lua"), recorder("a"));
		folder.write(folder.path("c.lua"), recorder("c"));
		// Sits between a.lua and c.lua in name order, so one script is due before the failure and
		// one after it.
		UnopenableFile blocker(folder.path("b.lua"));
		ASSERT_TRUE(blocker.bound);
		dstr type;
		dstr message = failureOf(folder.path(), &type);
		EXPECT_EQ(type, "FileCouldNotOpenException");
		EXPECT_TRUE(message.contains("'" + folder.path("b.lua") + "' could not be opened!")) << message;
		// The loader's failure takes the place of b.lua in the order: a.lua still runs first, and
		// c.lua does not run.
		EXPECT_EQ(order(), "a ");
		expectQueuesEmpty();

		support::TempDir next{support::TempDir::belowWorkingFolder};
		next.write(next.path("n.lua"), recorder("n"));
		executeScriptFolder(next.path());
		EXPECT_EQ(order(), "a n ");
	}

	TEST_F(ScriptFolderTest, AnEmptyOrMissingFolderRunsNothing)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		executeScriptFolder(folder.path());
		// A path that does not exist is treated like an empty folder and raises no exception.
		executeScriptFolder(folder.path("not-there"));
		EXPECT_EQ(order(), "nil");
		expectQueuesEmpty();
	}

	TEST_F(ScriptFolderTest, ManyScriptsKeepTheirOrderWhileTheLoaderReadsAhead)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		dstr expected;
		for (int i = 0; i < 60; ++i)
		{
			// The leading zero makes name order agree with number order; without it, s10 would
			// come before s2.
			dstr name = dorvik::format("s%02d", i);
			folder.write(folder.path(name + ".lua"), recorder(name));
			expected += name + " ";
		}
		executeScriptFolder(folder.path());
		EXPECT_EQ(order(), expected);
	}

	TEST_F(ScriptFolderTest, LoaderAndRunnerSleepWhileTheyWaitForEachOther)
	{
		// Two named pipes hold the run: the walk blocks on the sub-folder's manifest while the loader has
		// nothing to read, then the loader blocks on b.lua while the main thread has nothing to run.
		// A pipe reads as empty once its writer has closed it.
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		folder.write(folder.path("manifest.cfg"), "a.lua\nsub\nb.lua\nc.lua\n");
		folder.write(folder.path("a.lua"), recorder("a"));
		folder.write(folder.path("c.lua"), recorder("c"));
		folder.write(folder.path("sub/s.lua"), recorder("s"));
		// Opening a pipe for reading blocks until someone opens it for writing, which lets the
		// test decide how long each side is held up.
		ASSERT_EQ(::mkfifo(folder.path("sub/manifest.cfg").c_str(), 0600), 0);
		ASSERT_EQ(::mkfifo(folder.path("b.lua").c_str(), 0600), 0);
		// The counters keep running from test to test, so just the differences mean anything.
		const int loaderBefore = scriptLoaderPasses.load();
		const int runnerBefore = scriptRunnerPasses.load();
		int loaderHeld = -1;
		int runnerHeld = -1;
		// Needs a thread of its own, because executeScriptFolder blocks this one until both pipes
		// have been opened.
		std::thread opener(
		    [&]()
		    {
			    // A while with nothing to do for each side in turn: a polling side would pass thousands of times.
			    const int loaderStart = scriptLoaderPasses.load();
			    // Ends early once there are more than 100 passes, which a polling loader would
			    // soon reach; a sleeping one lets the 100 milliseconds run out.
			    support::waitFor([&]() { return scriptLoaderPasses.load() - loaderStart > 100; }, std::chrono::milliseconds(100));
			    loaderHeld = scriptLoaderPasses.load() - loaderStart;
			    // Waits for the walk to open the pipe, then closes it, so the walk reads an empty
			    // manifest and takes the sub-folder's scripts by name. That leads the loader on to
			    // the second pipe.
			    std::ofstream(folder.path("sub/manifest.cfg").c_str()).close();
			    const int runnerStart = scriptRunnerPasses.load();
			    support::waitFor([&]() { return scriptRunnerPasses.load() - runnerStart > 100; }, std::chrono::milliseconds(100));
			    runnerHeld = scriptRunnerPasses.load() - runnerStart;
			    std::ofstream(folder.path("b.lua").c_str()).close();
		    });
		executeScriptFolder(folder.path());
		// Must come before the held counts are read, as the other thread writes them without a
		// lock.
		opener.join();
		// b.lua was read as empty, so it ran without adding a name; the log line below shows that
		// it had its turn.
		EXPECT_EQ(order(), "a s c ");
		EXPECT_EQ(countLogged("Executing: " + folder.path("b.lua")), 1);
		// At most the pass that went to sleep, and the one of a script read meanwhile.
		EXPECT_LE(loaderHeld, 2);
		EXPECT_LE(runnerHeld, 3);
		// A pass per script and one at the end, give or take a few.
		EXPECT_LT(scriptLoaderPasses.load() - loaderBefore, 10);
		EXPECT_LT(scriptRunnerPasses.load() - runnerBefore, 10);
		expectQueuesEmpty();
	}
} // namespace bindra::test
