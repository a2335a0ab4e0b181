/*
 * Checks how the library builds its per-user folder path, starts up, shuts down and formats times.
 * The path rules take the environment as a map, so the Windows rule can be tested on Linux too;
 * one test goes through the real environment. Start-up has a fixed order: platformInit() sets the
 * system path, init() then takes over the application's objects and creates the managers, and
 * destroy() clears them. As all of this lives in process-wide globals, the start-up fixture resets
 * them around its tests, and captured log lines serve as evidence of what ran.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <lualib.h>

#include "bindra/State.h"
#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/DataManager.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "ludra/pather/Graph.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Sets environment variables for one test and puts the old values back.
		class EnvironmentOverride
		{
		public:
			~EnvironmentOverride()
			{
				// The flag in the pair separates a variable that was missing from one that was
				// empty; the first is removed again, the second is set back to an empty string.
				for (const auto& [name, saved] : this->saved)
				{
					if (saved.first)
					{
						::setenv(name.c_str(), saved.second.c_str(), 1);
					}
					else
					{
						::unsetenv(name.c_str());
					}
				}
				::tzset();
			}
			void set(const dstr& name, const char* value)
			{
				// Only the first change of a name records the old value. A test that sets
				// XDG_DATA_HOME twice would otherwise save its own first value and leave that
				// behind.
				if (!this->saved.hasKey(name))
				{
					const char* old = std::getenv(name.c_str());
					// The flag is stored beside the text, and a null result from getenv is turned
					// into an empty string instead of being handed to the dstr constructor.
					this->saved[name] = {old != nullptr, old != nullptr ? dstr(old) : dstr()};
				}
				if (value != nullptr)
				{
					::setenv(name.c_str(), value, 1);
				}
				else
				{
					::unsetenv(name.c_str());
				}
				::tzset();
			}

		private:
			// Maps a variable's name to whether it existed before the test and, if so, its old
			// value.
			dmap<dstr, std::pair<bool, dstr>> saved;
		};

		// The library's process-wide start-up state, reset before and after each test.
		class StartUpTest : public ::testing::Test
		{
		protected:
			void SetUp() override { this->reset(); }
			void TearDown() override
			{
				// Also runs after tests that never reached init() or have already called
				// destroy(), so destroy() must accept being called with nothing to clear.
				ludra::destroy();
				this->reset();
				dlog::setFilename("");
				// A provider may capture locals of a test body, as the one in the clamping test
				// does, so it must not stay installed once the test is over.
				setSystemFactsProvider(nullptr);
			}
			void reset()
			{
				// The flag has to be cleared by hand: it survives destroy(), and a leftover true
				// would keep init() from throwing in the test that skips platformInit().
				platformInitialized = false;
				systemPath = "";
			}
		};

		SystemFacts exampleFacts()
		{
			SystemFacts facts;
			facts.name = "Linux 6.1.0";
			facts.architecture = "x86_64";
			facts.cpuCores = 8;
			facts.ram = 15923;
			// The fractions are there on purpose: the log is expected to show 1920x1080, so sizes
			// are cut off and not rounded.
			facts.displayResolution = mvec2(1920.75f, 1080.2f);
			facts.displayDpi = 96.0f;
			facts.locale = "de";
			return facts;
		}
	} // namespace

	TEST(SystemPathTest, WindowsRule)
	{
		struct Case
		{
			dmap<dstr, dstr> environment;
			const char* expected;
		};
		// In the first case the shared folder is used as it is. In the second the last part of
		// APPDATA, "Application Data", is appended to ALLUSERSPROFILE. Backslashes come out as
		// forward slashes in both.
		const Case cases[] = {
		    {{{"ALLUSERSPROFILE", "C:\\ProgramData"}, {"LOCALAPPDATA", "C:\\Users\\player\\AppData\\Local"}, {"USERNAME", "player"}},
		     "C:/ProgramData/Maker/Product/player/"},
		    {{{"ALLUSERSPROFILE", "C:\\Documents and Settings\\All Users"},
		      {"APPDATA", "C:\\Documents and Settings\\player\\Application Data"},
		      {"USERNAME", "player"}},
		     "C:/Documents and Settings/All Users/Application Data/Maker/Product/player/"},
		};
		for (const Case& c : cases)
		{
			// The rule yields the raw path; the finishing step gives it its final form, ending in
			// one slash.
			EXPECT_EQ(_finishSystemPath(_makeWindowsUserDataPath(c.environment, "Maker", "Product")), c.expected);
		}
	}

	TEST(SystemPathTest, LinuxRule)
	{
		struct Case
		{
			dmap<dstr, dstr> environment;
			const char* maker;
			const char* product;
			const char* expected;
		};
		// USER wins over LOGNAME when both are present, and with neither the user's folder is left
		// out altogether. The user name "../x" becomes "___x": two leading dots and the slash are
		// replaced by one underscore apiece.
		const Case cases[] = {
		    {{{"XDG_DATA_HOME", "/data/home"}, {"HOME", "/home/ann"}, {"USER", "ann"}},
		     "Maker",
		     "Product",
		     "/data/home/Maker/Product/ann/"},
		    {{{"HOME", "/home/ann"}, {"USER", "ann"}}, "Maker", "Product", "/home/ann/.local/share/Maker/Product/ann/"},
		    // A relative XDG_DATA_HOME is ignored.
		    {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}, {"USER", "ann"}},
		     "Maker",
		     "Product",
		     "/home/ann/.local/share/Maker/Product/ann/"},
		    {{{"XDG_DATA_HOME", "/data//home/"}, {"HOME", "/home/ann"}, {"LOGNAME", "bob"}},
		     "Maker",
		     "Product",
		     "/data/home/Maker/Product/bob/"},
		    {{{"HOME", "/home/ann/"}, {"USER", "ann"}, {"LOGNAME", "bob"}},
		     "Maker",
		     "Product",
		     "/home/ann/.local/share/Maker/Product/ann/"},
		    // Names never climb out of the folder or hide in it.
		    {{{"HOME", "/h"}, {"USER", "../x"}}, "Ma/ker", ".Product", "/h/.local/share/Ma_ker/_Product/___x/"},
		    {{{"HOME", "/h"}, {"USER", ".."}}, "..", "a\\b", "/h/.local/share/__/a_b/__/"},
		    {{{"HOME", "/h"}}, "Maker", "Product", "/h/.local/share/Maker/Product/"},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(_finishSystemPath(_makeLinuxUserDataPath(c.environment, c.maker, c.product)), c.expected);
		}
	}

	TEST(SystemPathTest, MakeSystemPathReadsTheEnvironment)
	{
		EnvironmentOverride environment;
		environment.set("XDG_DATA_HOME", "/var/games/");
		environment.set("USER", "cook");
		// The raw path keeps the double slash that comes from the trailing slash of XDG_DATA_HOME;
		// makeSystemPath() collapses it and adds the closing slash.
		EXPECT_EQ(makeUserDataPath("Maker", "Product"), "/var/games//Maker/Product/cook");
		EXPECT_EQ(makeSystemPath("Maker", "Product"), "/var/games/Maker/Product/cook/");
		environment.set("XDG_DATA_HOME", nullptr);
		environment.set("HOME", "/home/cook");
		// USER has to go before LOGNAME can take effect, since the latter is only the fallback.
		environment.set("USER", nullptr);
		environment.set("LOGNAME", "chef");
		EXPECT_EQ(makeSystemPath("Maker", "Product"), "/home/cook/.local/share/Maker/Product/chef/");
	}

	TEST(SystemPathTest, SafePathComponent)
	{
		struct Case
		{
			const char* name;
			const char* expected;
		};
		// Separators are replaced anywhere in the name, dots only at its start, so "a.b." stays as
		// it is. An empty name stays empty.
		const Case cases[] = {
		    {"Olvena", "Olvena"}, {"a/b", "a_b"}, {"a\\b", "a_b"}, {".x", "_x"}, {"..", "__"}, {"a.b.", "a.b."}, {"", ""},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(_makeSafePathComponent(c.name), c.expected) << c.name;
		}
	}

	TEST_F(StartUpTest, PlatformInitCreatesAPrivateFolder)
	{
		support::TempDir folder;
		support::DebugLogCapture log;
		dstr path = folder.path() + "/Maker/Product/cook/";
		platformInit(path, "", false);
		EXPECT_TRUE(platformInitialized);
		EXPECT_EQ(getSystemPath(), path);
		EXPECT_FALSE(dlog::outputEnabled);
		EXPECT_THAT(log.lines("ludra"), ElementsAre("DEBUG: Initializing Ludra Platform."));
		for (const char* created : {"/Maker", "/Maker/Product", "/Maker/Product/cook"})
		{
			struct stat info
			{
			};
			ASSERT_EQ(::stat((folder.path() + created).c_str(), &info), 0) << created;
			EXPECT_TRUE(S_ISDIR(info.st_mode));
			// The mask 0077 selects the group and other permission bits. They must be zero on
			// every level that was created, not just on the last folder.
			EXPECT_EQ(info.st_mode & 0077, 0u) << created;
		}
		// No log file name: no log file.
		dlog::write("test", "a line");
		EXPECT_THAT(dorvik::Dir::files(path), IsEmpty());
	}

	TEST_F(StartUpTest, PlatformInitPutsTheLogFileIntoTheFolder)
	{
		support::TempDir folder;
		support::DebugLogCapture log;
		platformInit(folder.path() + "/user/", "game.log", false);
		EXPECT_TRUE(dorvik::File::exists(folder.path() + "/user/game.log"));
		// The folder object is destroyed at the end of this body, before TearDown() runs, so the
		// log has to let go of its file here.
		dlog::setFilename("");
	}

	TEST_F(StartUpTest, InitBeforePlatformInitThrowsAndLogsNothing)
	{
		support::DebugLogCapture log;
		KitchenState state;
		try
		{
			// The check must come before anything is taken over: after the exception the game
			// state is still null and the version is still the default.
			init(dversion(1, 2, 3, 4), &state, nullptr, nullptr);
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			EXPECT_THAT(std::string(e.getMessage()), ::testing::EndsWith("ludra::init() called before ludra::platformInit()!"));
		}
		EXPECT_THAT(log.lines("ludra"), IsEmpty());
		EXPECT_EQ(gameState, nullptr);
		EXPECT_EQ(profileManager, nullptr);
		EXPECT_EQ(getGameVersion(), dversion());
	}

	TEST_F(StartUpTest, InitLogsVersionsAndSystemFacts)
	{
		support::TempDir folder;
		support::DebugLogCapture log;
		setSystemFactsProvider(exampleFacts);
		platformInit(folder.path() + "/", "", false);
		// Drops the line that platformInit() logged, because ElementsAre below accepts no extra
		// lines.
		log.clear();
		init(dversion(1, 2, 3, 4), nullptr, nullptr, nullptr);
		EXPECT_THAT(log.lines("ludra"),
		            ElementsAre("Game Version: 1.2.3", "Initializing Ludra: 6.0.0", "DEBUG: System Path: " + folder.path() + "/",
		                        "System Info:", "  - System Name: Linux 6.1.0", "  - CPU Architecture: x86_64", "  - CPU Cores: 8",
		                        "  - RAM: 15923 MB", "  - Display Resolution: 1920x1080", "  - Display DPI: 96.000000",
		                        "  - System Locale: de"));
	}

	TEST_F(StartUpTest, DisplaySizesBeyondIntegersAreClamped)
	{
		struct Case
		{
			float width;
			float height;
			const char* expected;
		};
		// NaN counts as 0, and -0.9 is cut off to 0. Values beyond the int range end at its
		// limits, so 1e20 gives 2147483647 and -1e20 gives -2147483648.
		const Case cases[] = {
		    {std::nanf(""), -0.9f, "  - Display Resolution: 0x0"},
		    {1e20f, -1e20f, "  - Display Resolution: 2147483647x-2147483648"},
		    {std::numeric_limits<float>::infinity(), 640.5f, "  - Display Resolution: 2147483647x640"},
		};
		support::TempDir folder;
		platformInit(folder.path() + "/", "", false);
		for (const Case& c : cases)
		{
			setSystemFactsProvider(
			    [&c]
			    {
				    SystemFacts facts = exampleFacts();
				    facts.displayResolution = mvec2(c.width, c.height);
				    return facts;
			    });
			support::DebugLogCapture log;
			init(dversion(1, 0), nullptr, nullptr, nullptr);
			// Ends this round so that the next case can call init() again. One platformInit() is
			// enough for all rounds.
			destroy();
			EXPECT_THAT(log.lines("ludra"), ::testing::Contains(dstr(c.expected)));
		}
	}

	TEST_F(StartUpTest, DefaultSystemFactsComeFromTheMachine)
	{
		// These values depend on the machine running the test, so only lower bounds and non-empty
		// texts can be checked.
		SystemFacts facts = _getDefaultSystemFacts();
		EXPECT_THAT(std::string(facts.name), ::testing::StartsWith("Linux"));
		EXPECT_FALSE(facts.architecture.empty());
		EXPECT_GE(facts.cpuCores, 1);
		EXPECT_GT(facts.ram, 0);
		EXPECT_FALSE(facts.locale.empty());
	}

	TEST_F(StartUpTest, InitTakesOverTheApplicationObjectsAndDestroyForgetsThem)
	{
		support::TempDir folder;
		support::DebugLogCapture log;
		platformInit(folder.path() + "/", "", false);
		// The application keeps ownership of these three objects. init() only stores the pointers
		// and destroy() only sets them to null, which is why they are still used and deleted at
		// the end.
		auto* state = new KitchenState();
		auto* temp = new KitchenTempState();
		auto* data = new DataManager("data", "database");
		cfgCategories = new CfgList();
		init(dversion(2, 5), state, temp, data);
		EXPECT_EQ(gameState, state);
		EXPECT_EQ(tempState, temp);
		EXPECT_EQ(dataManager, data);
		EXPECT_EQ(getGameVersion(), dversion(2, 5));
		ASSERT_NE(profileManager, nullptr);
		EXPECT_EQ(profileManager->path, folder.path() + "/");
		EXPECT_NE(saveManager, nullptr);
		EXPECT_NE(pather::_searchContext, nullptr);
		ASSERT_TRUE(ProfileManager::createProfile("cook"));
		// Activating a profile fills the global profile, so that destroy() has one to clear.
		ASSERT_TRUE(ProfileManager::activateProfile("cook"));
		EXPECT_NE(profile, nullptr);

		log.clear();
		destroy();
		EXPECT_THAT(log.lines("ludra"), ::testing::Contains(dstr("Destroying Ludra.")));
		EXPECT_EQ(profileManager, nullptr);
		EXPECT_EQ(saveManager, nullptr);
		EXPECT_EQ(pather::_searchContext, nullptr);
		EXPECT_EQ(cfgCategories, nullptr);
		EXPECT_EQ(profile, nullptr);
		EXPECT_EQ(gameState, nullptr);
		EXPECT_EQ(tempState, nullptr);
		EXPECT_EQ(dataManager, nullptr);
		EXPECT_EQ(getGameVersion(), dversion(0, 0, 0, 0));
		// Still the application's: deleting them here must be safe.
		state->time = 1.0;
		delete state;
		delete temp;
		delete data;
	}

	TEST_F(StartUpTest, InitRegistersTheLuaModuleWhenLuaRuns)
	{
		support::TempDir folder;
		support::DebugLogCapture log;
		// The Lua state must exist before init(), which registers the module in it.
		bindra::L = luaL_newstate();
		luaL_openlibs(bindra::L);
		platformInit(folder.path() + "/", "", false);
		init(dversion(1, 2, 3), nullptr, nullptr, nullptr);
		const char* code = "return ludra.game_version .. ' ' .. type(ludra.Position2) .. ' ' .. type(ludra.Profile)";
		ASSERT_EQ(luaL_dostring(bindra::L, code), 0);
		EXPECT_STREQ(lua_tostring(bindra::L, -1), "1.2.3 table table");
		// The pointer is cleared after closing because TearDown() still calls destroy(), which
		// must not find a closed state.
		lua_close(bindra::L);
		bindra::L = nullptr;
	}

	TEST(TimeStringTest, AsctimeFormWithoutNewline)
	{
		EnvironmentOverride environment;
		environment.set("TZ", "UTC");
		struct Case
		{
			uint32_t time;
			const char* expected;
		};
		const Case cases[] = {
		    {0u, "Thu Jan  1 00:00:00 1970"},
		    {1000000000u, "Sun Sep  9 01:46:40 2001"},
		    // Beyond the signed range: still in the future.
		    {0xFFFFFFFFu, "Sun Feb  7 06:28:15 2106"},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(makeTimeString(c.time), c.expected);
		}
		// In this notation the sign is reversed: CET-1 lies one hour east of UTC, so time 0 reads
		// 01:00. set() calls tzset(), which makes the new zone take effect at once.
		environment.set("TZ", "CET-1");
		EXPECT_EQ(makeTimeString(0), "Thu Jan  1 01:00:00 1970");
	}
} // namespace ludra::test
