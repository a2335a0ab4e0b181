#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Shell/Global.h"
#include "dorvik/Util.h"
#include "ludra/FileManager.h"
#include "ludra/FileNotice.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/GameDriver.h"
#include "support/PlayerFiles.h"
#include "support/SaveWatch.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"

// The real game saves the profile during a settings change, a level's end and a shop purchase. It runs
// in a child process that stops at every step of each save; the test reads the files there, as a
// kill -9 at that moment leaves them, and finds the profile at the state before or after the save,
// never between. In the purchase the child is killed for real, and the next start of the game reads
// the profile from before it.
namespace
{
	namespace fs = std::filesystem;

	using savewatch::readableProfile;
	using savewatch::valueIn;
	using shell::crcCompanion;
	using shell::readBytes;
	using shell::writeBytes;

	// The three saving actions, each between its markers, as a player does them.
	std::vector<driver::Step> road()
	{
		std::vector<driver::Step> steps;
		auto add = [&steps](const std::vector<driver::Step>& more) { steps.insert(steps.end(), more.begin(), more.end()); };
		add(savewatch::toSettings());
		add({savewatch::mark("A settings change")});
		add(savewatch::settingsChange());
		add({savewatch::mark("E settings change")});
		add(savewatch::settingsToLevel());
		add({savewatch::mark("A level's end")});
		add(savewatch::levelEnd());
		add({savewatch::mark("E level's end")});
		add(savewatch::resultsToShop());
		add({savewatch::mark("A shop purchase")});
		add(savewatch::purchase());
		add({savewatch::mark("E shop purchase")});
		return steps;
	}

	// One action as the test saw it.
	struct Action
	{
		std::string before;
		// The profile after each complete save, in order.
		std::vector<std::string> saves;
		int stops = 0;
	};
} // namespace

TEST(KillDuringSavesTest, ASettingsChangeALevelsEndAndAShopPurchaseLeaveTheProfileBeforeOrAfterTheirSave)
{
	driver::GameDriver game;
	std::string userFolder = System::Global::makeUserFolderPath().c_str();
	userFolder.pop_back();
	fs::create_directories(userFolder);
	writeBytes(userFolder + "/profile.cfg", savewatch::cheatProfile);
	writeBytes(userFolder + "/profile.cfg.crc", crcCompanion(savewatch::cheatProfile));
	std::string scratch = game.runtimeFolder() + "/inspected";

	int reports[2];
	int replies[2];
	ASSERT_EQ(::pipe(reports), 0);
	ASSERT_EQ(::pipe(replies), 0);
	pid_t child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		::close(reports[0]);
		::close(replies[1]);
		savewatch::attachChild(reports[1], replies[0], true, "profile.cfg");
		bool played = game.start() && driver::play(game, road());
		savewatch::tell(played ? "Q" : "F");
		std::_Exit(played ? 0 : 1);
	}
	::close(reports[1]);
	::close(replies[0]);

	std::map<std::string, Action> actions;
	std::string current;
	std::string buffer;
	bool killed = false;
	bool finished = false;
	while (!killed && !finished)
	{
		struct pollfd ready = {reports[0], POLLIN, 0};
		// Far more than any step of the road takes, even under the sanitizers.
		ASSERT_EQ(::poll(&ready, 1, 600 * 1000), 1) << "the child went quiet";
		char bytes[256];
		ssize_t count = ::read(reports[0], bytes, sizeof(bytes));
		if (count <= 0)
		{
			break;
		}
		buffer.append(bytes, (size_t)count);
		for (size_t end = buffer.find('\n'); end != std::string::npos && !killed; end = buffer.find('\n'))
		{
			std::string line = buffer.substr(0, end);
			buffer.erase(0, end + 1);
			if (line.rfind("A ", 0) == 0)
			{
				current = line.substr(2);
				actions[current].before = readableProfile(userFolder, scratch);
				continue;
			}
			if (line.rfind("E ", 0) == 0)
			{
				current = "";
				continue;
			}
			if (line == "Q" || line == "F")
			{
				finished = true;
				EXPECT_EQ(line, "Q") << "the child did not get through its road";
				continue;
			}
			ASSERT_EQ(line.rfind("S ", 0), 0u) << line;
			char go = 1;
			if (current.empty())
			{
				// The other saves of the road (the start-up's, the level start's): never damaged either.
				EXPECT_NE(readableProfile(userFolder, scratch), savewatch::damagedProfile) << line;
				ASSERT_EQ(::write(replies[1], &go, 1), 1);
				continue;
			}
			Action& action = actions[current];
			++action.stops;
			std::string found = readableProfile(userFolder, scratch);
			if (line == "S written @ profile.cfg")
			{
				action.saves.push_back(readBytes(userFolder + "/profile.cfg"));
			}
			// Before the action, or after one of its saves; nothing else.
			bool known = (found == action.before);
			for (const std::string& saved : action.saves)
			{
				known = known || (found == saved);
			}
			EXPECT_TRUE(known) << current << ", " << line << ": " << found;
			if (current == "shop purchase" && line == "S moved to backup @ profile.cfg")
			{
				// Mid-save for real: no main file on disk, only the backup.
				::kill(child, SIGKILL);
				killed = true;
				break;
			}
			ASSERT_EQ(::write(replies[1], &go, 1), 1);
		}
	}
	int status = 0;
	::waitpid(child, &status, 0);
	::close(reports[0]);
	::close(replies[1]);
	ASSERT_TRUE(killed) << "the purchase saved nothing";
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

	// Every action saved the profile once, so a kill finds it before or after, never between two saves.
	const std::map<std::string, std::vector<std::string>> changed = {
	    {"settings change", {"MusicVolume"}},
	    {"level's end", {"Currency", "LevelsSolved", "LevelsUnlocked"}},
	};
	for (const auto& [name, keys] : changed)
	{
		SCOPED_TRACE(name);
		const Action& action = actions[name];
		ASSERT_EQ(action.saves.size(), 1u);
		EXPECT_EQ(action.stops, 4) << "both moves to the backup, the companion, the file";
		for (const std::string& key : keys)
		{
			EXPECT_NE(valueIn(action.before, key), valueIn(action.saves[0], key)) << key;
		}
	}
	const Action& purchase = actions["shop purchase"];
	EXPECT_EQ(purchase.stops, 2);
	EXPECT_NE(purchase.before.find("Currency:"), std::string::npos) << purchase.before;

	// The next start reads the profile from before the purchase, and tells the player nothing.
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(driver::play(game, {driver::scene("Scene::Title", 1800), driver::frames(90),
	                                driver::check("the coins from before the purchase, and no dialog",
	                                              [&](driver::GameDriver&)
	                                              {
		                                              EXPECT_EQ(std::string(ludra::profile->get("Currency").c_str()),
		                                                        valueIn(purchase.before, "Currency"));
		                                              vantor::menu::Dialog* ok = vantor::sceneManager->findDialog("menu/dialog/ok");
		                                              return ok != nullptr && !ok->isVisible();
	                                              })}));
	EXPECT_EQ(0, game.quitThroughOverlay(1200));
}
