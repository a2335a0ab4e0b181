/*
 * Runs the real start-up and shut-down, System::init and System::destroy, and checks what they
 * leave in files and globals. SetUp points the per-user data folder at a scratch folder and
 * supplies an empty [System] section; the tests then call init themselves. Each further init in a
 * test follows a stop(), which keeps the folder, so the next start reads what the last one wrote.
 * TearDown shuts down what is still running and puts process-wide settings back. The choice of the
 * starting level also has a table test of its own that needs no init.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Shell/Global.h"
#include "Shell/System.h"
#include "System/TempState.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "support/RunFolder.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "vantor/vantor.h"

namespace
{
	// A configured centre level wins with or without a profile, but does not keep the first
	// profile from being asked for. Otherwise the last unlocked level is taken, so of restaurants
	// 1 and 2 it is 2. Without a profile it is "bertin_restaurant_1"; with a profile that has
	// nothing unlocked the name stays empty.
	TEST(StartSelectionTest, TheLevelMapStartsAtTheRightLevel)
	{
		struct Case
		{
			bool hasProfile;
			darray<dstr> unlocked;
			const char* center;
			bool createFirstProfile;
			const char* selected;
		};
		const Case cases[] = {
		    {false, {}, "", true, "bertin_restaurant_1"},
		    {true, {"bertin_restaurant_1", "bertin_restaurant_2"}, "", false, "bertin_restaurant_2"},
		    {true, {}, "", false, ""},
		    {true, {"bertin_restaurant_1", "bertin_restaurant_2"}, "barbecue_3", false, "barbecue_3"},
		    {false, {}, "barbecue_3", true, "barbecue_3"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.center) + std::to_string(c.unlocked.size()));
			System::StartSelection selection = System::decideStartSelection(c.hasProfile, c.unlocked, c.center);
			EXPECT_EQ(c.createFirstProfile, selection.createFirstProfile);
			EXPECT_EQ(c.selected, selection.selectedLevelName);
		}
	}

	// System::init in a scratch per-user folder over the fake window, undone by System::destroy.
	class SystemInitTest : public support::UiTest
	{
	protected:
		support::TempDir home{support::TempDir::belowWorkingFolder};
		std::string savedDataHome;
		bool savedOutput = true;

		void SetUp() override
		{
			UiTest::SetUp();
			const char* value = std::getenv("XDG_DATA_HOME");
			// Copied at once, because the pointer from getenv may not stay valid after the setenv
			// below. An unset variable is stored as an empty string, and TearDown unsets it again.
			savedDataHome = (value != nullptr ? value : "");
			// Made absolute because the XDG rules treat a relative path as invalid. The 1 replaces
			// a value that is already set.
			setenv("XDG_DATA_HOME", std::filesystem::absolute(home.path().c_str()).c_str(), 1);
			savedOutput = dorvik::Log::outputEnabled;
			// The test owns this list: TearDown deletes it, and so must a test that puts another
			// one in its place.
			ludra::cfgCategories = ludra::parseCfg("[System]\n");
		}
		void TearDown() override
		{
			// After stop() the global is already null, so nothing is shut down twice. The scenes
			// go before the system they run on.
			if (System::global != nullptr)
			{
				if (vantor::sceneManager != nullptr)
				{
					vantor::destroy();
				}
				System::destroy();
			}
			delete ludra::cfgCategories;
			ludra::cfgCategories = nullptr;
			// These settings are static and would otherwise carry over into the next test.
			ludra::Profile::defaults.clear();
			ludra::platformInitialized = false;
			dorvik::Log::outputEnabled = savedOutput;
			dorvik::Log::setFilename("");
			if (savedDataHome.empty())
			{
				unsetenv("XDG_DATA_HOME");
			}
			else
			{
				setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
			}
			UiTest::TearDown();
		}
		// The per-user folder System::init will use.
		static std::string userFolder() { return ludra::makeSystemPath("Korvanta Games", "Olvena Kitchen").c_str(); }
		// Binary mode keeps every byte as written. A file that cannot be opened gives an empty
		// string, so a comparison with expected text fails instead of throwing.
		static std::string read(const std::string& path)
		{
			std::ifstream stream(path, std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
		}
		// Ends a run in the middle of a test, in the same order as TearDown. The files stay for
		// the next init.
		void stop()
		{
			vantor::destroy();
			System::destroy();
		}
	};
} // namespace

// The scratch folder is empty, so everything found here comes from init itself: the profile file
// with the game's version and the default globals. The start selection must be the same in
// System::startSelection and in the temporary state.
TEST_F(SystemInitTest, TheFirstStartWritesTheProfilesAndAsksForTheFirstProfile)
{
	System::init(false);
	std::string profiles = read(userFolder() + "profile.cfg");
	EXPECT_NE(std::string::npos, profiles.find("1.4.0")) << profiles;
	EXPECT_EQ("0.400000", ludra::profileManager->getGlobal("MusicVolume"));
	EXPECT_EQ("0.700000", ludra::profileManager->getGlobal("SoundVolume"));
	EXPECT_EQ("", ludra::profileManager->getGlobal("Language"));
	EXPECT_EQ("1", ludra::profileManager->getGlobal("Fullscreen"));
	EXPECT_TRUE(System::startSelection.createFirstProfile);
	EXPECT_EQ("bertin_restaurant_1", System::startSelection.selectedLevelName);
	System::TempState* state = dynamic_cast<System::TempState*>(vantor::tempState);
	ASSERT_NE(nullptr, state);
	EXPECT_TRUE(state->createFirstProfile);
	EXPECT_EQ("bertin_restaurant_1", state->selectedLevelName);
	EXPECT_EQ("", ludra::saveManager->slotName);
	EXPECT_TRUE(ludra::saveManager->path.endsWith("save")) << ludra::saveManager->path;
	EXPECT_NE(nullptr, vantor::sceneManager);
	EXPECT_NE(nullptr, System::global);
	stop();
	EXPECT_EQ(nullptr, System::global);
	EXPECT_EQ(nullptr, ludra::profileManager);
	EXPECT_EQ(nullptr, vantor::sceneManager);
}

// Three starts on one folder. The first creates "Ann" with two unlocked levels, the second finds
// her and picks the later level, and the third adds CenterLevel, which wins over the same saved
// profile.
TEST_F(SystemInitTest, AProfileStartsAtItsLastUnlockedLevelUnlessACentreLevelIsConfigured)
{
	System::init(false);
	ASSERT_TRUE(ludra::ProfileManager::createProfile("Ann"));
	ASSERT_TRUE(ludra::ProfileManager::activateProfile("Ann"));
	ludra::profile->set("LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2");
	// Never set: the registered default.
	EXPECT_EQ("0", ludra::profile->get("StatQuickOrders"));
	ludra::ProfileManager::save();
	stop();
	System::init(false);
	EXPECT_FALSE(System::startSelection.createFirstProfile);
	EXPECT_EQ("bertin_restaurant_2", System::startSelection.selectedLevelName);
	stop();
	// Swapped between two runs, so nothing still running can use a category of the deleted list.
	delete ludra::cfgCategories;
	ludra::cfgCategories = ludra::parseCfg("[System]\nCenterLevel:barbecue_3\n");
	System::init(false);
	EXPECT_EQ("barbecue_3", System::startSelection.selectedLevelName);
}

// The damaged file must survive byte for byte as "profile.cfg.bad", and the game then goes on as
// on a first start. The second start finds a readable file, so it must neither make another copy
// nor touch the first one.
TEST_F(SystemInitTest, AnUnreadableProfileFileIsKeptAsideBeforeTheProfilesAreWritten)
{
	std::filesystem::create_directories(userFolder());
	std::string damaged = "[Profile]:Ann\nLevelsUnlocked:barbecue_3\n";
	{
		// The unnamed stream closes at the end of the statement, so the text is on disk before
		// init looks for it.
		std::ofstream(userFolder() + "profile.cfg", std::ios::binary) << damaged;
		// A companion whose checksum does not match the file.
		std::ofstream(userFolder() + "profile.cfg.crc", std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
	}
	System::init(false);
	EXPECT_EQ(damaged, read(userFolder() + "profile.cfg.bad"));
	EXPECT_TRUE(std::filesystem::exists(userFolder() + "profile.cfg"));
	EXPECT_TRUE(System::startSelection.createFirstProfile);
	// A readable file stays where it is.
	stop();
	System::init(false);
	EXPECT_FALSE(std::filesystem::exists(userFolder() + "profile.cfg.bad.2"));
	EXPECT_EQ(damaged, read(userFolder() + "profile.cfg.bad"));
}
