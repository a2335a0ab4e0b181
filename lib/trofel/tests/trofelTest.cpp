/*
 * Walks the global manager through its whole life: init without the platform, destroy, init with
 * it, a second init, and a destroy that saves. The log is compared in full at each stage, so an
 * extra or missing message fails the test. The stages depend on their order, because the warning
 * can only be seen before platformInit() is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/StoreBytes.h"
#include "support/TempDir.h"
#include "support/TestManager.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"

using support::LogCapture;
using support::TempDir;

namespace
{
	std::vector<std::string> linesOf(const LogCapture& log)
	{
		std::vector<std::string> result;
		for (const dstr& line : log.lines("trofel"))
		{
			result.push_back(line);
		}
		return result;
	}
} // namespace

// The only test that starts the platform: the flag stays set for the rest of the process.
TEST(trofelTest, StartingWithoutThePlatformWarnsAndAManagerLivesFromInitToDestroy)
{
	TempDir temp;
	LogCapture log;
	support::FakeDelegate delegate;
	ASSERT_EQ(trofel::getManager(), nullptr);

	trofel::init(temp.path(), &delegate);
	trofel::Manager* first = trofel::getManager();
	// An ASSERT, because the next line dereferences the pointer.
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->getPath(), temp.path());
	trofel::destroy();
	EXPECT_EQ(trofel::getManager(), nullptr);
	EXPECT_EQ(linesOf(log), (std::vector<std::string>{
	                            "Initializing TroFeL.",
	                            "WARNING: trofel::platformInit() has not been called upon application initialization!",
	                            "Destroying TroFeL.",
	                        }));

	// Drops the lines of the first round, so that the next comparison also proves that the warning
	// is gone.
	log.clear();
	EXPECT_FALSE(trofel::isPlatformInitialized());
	trofel::platformInit();
	EXPECT_TRUE(trofel::isPlatformInitialized());
	trofel::init(temp.path(), &delegate);
	trofel::Manager* manager = trofel::getManager();
	// A second init logs its line again but keeps the existing manager and path, hence two
	// "Initializing TroFeL." lines below and no "elsewhere".
	trofel::init(temp.path("elsewhere"), &delegate);
	EXPECT_EQ(trofel::getManager(), manager);
	EXPECT_EQ(manager->getPath(), temp.path());
	EXPECT_EQ(linesOf(log), (std::vector<std::string>{"Initializing platform.", "Initializing TroFeL.", "Initializing TroFeL."}));

	// Destroying saves what the manager holds.
	manager->registerAchievements({"mill"});
	manager->createProfile("anna");
	// Set before the update, since the fake delegate would otherwise answer 0 for "mill".
	delegate.progress["mill"] = 0.5f;
	manager->updateAchievement("mill");
	log.clear();
	trofel::destroy();
	EXPECT_EQ(trofel::getManager(), nullptr);
	EXPECT_EQ(linesOf(log), (std::vector<std::string>{
	                            "Destroying TroFeL.",
	                            "Achievements saved successfully.",
	                            "Not sending achievements, no online support.",
	                        }));
	// The update alone was never saved explicitly, so these bytes show that destroy() wrote the
	// profile and its 0.5 progress.
	EXPECT_EQ(TempDir::read("trofel.bin"), support::storeBytes().header().u32(1).str("anna").u32(1).achievement("mill", 0.5f).bytes);
	// Destroying twice is harmless.
	trofel::destroy();
}
