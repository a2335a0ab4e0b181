#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "Menu/Levels.h"
#include "Play.h"
#include "dorvik/String.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "ludra/FileManager.h"
#include "ludra/Profile.h"
#include "support/ChildRun.h"
#include "support/GameDriver.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"

// What the end of a desktop session does to the game in a level: SIGTERM (a logout, a shutdown), SIGHUP
// (its terminal gone) and SIGINT (Ctrl+C) end it without a question and with exit code 0, the profile and
// the level saved as the quit overlay's yes saves them, and the next start offers the level again where it
// was. The close button still asks; a second signal while the game ends kills it at once. The game runs in
// a child process that plays into the level and then hands over to the program's own main loop; the test
// sends the signals as a session does.
namespace
{
	namespace fs = std::filesystem;
	using Clock = std::chrono::steady_clock;

	const std::map<std::string, std::string> player = {{"Difficulty", "Normal"},
	                                                   {"LevelsScores", "bertin_restaurant_1\t470"},
	                                                   {"LevelsSolved", "bertin_restaurant_1"},
	                                                   {"LevelsStars", "bertin_restaurant_1\t3"},
	                                                   {"LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2"}};

	// Only a failure guard: the game ends in well under two seconds, a sanitizer build takes longer.
	constexpr auto endingLimit = std::chrono::seconds(20);

	struct Case
	{
		const char* name;
		// The close button first: the question comes and nobody answers it.
		bool closeFirst;
		int signal;
		// Sent while the ending game saves; 0 for none.
		int secondSignal;
	};

	const Case cases[] = {
	    {"Term", false, SIGTERM, 0},
	    {"Hup", false, SIGHUP, 0},
	    {"Int", false, SIGINT, 0},
	    {"CloseButtonAsksThenTerm", true, SIGTERM, 0},
	    {"TermThenIntWhileItSaves", false, SIGTERM, SIGINT},
	};

	// The child's side: lines for the parent, one at a time, as it goes.
	int toParent = -1;
	int fromParent = -1;
	bool holdEndingSave = false;

	void tell(std::string line)
	{
		for (char& each : line)
		{
			each = (each == '\n' ? ' ' : each);
		}
		line += "\n";
		(void)!::write(toParent, line.data(), line.size());
	}

	// The first save of the ending game stops here until the parent's second signal ends the process.
	void holdAtEndingSave(const dstr& /*filename*/, const char* /*step*/)
	{
		if (!holdEndingSave || vantor::sceneManager == nullptr || !vantor::sceneManager->finished)
		{
			return;
		}
		holdEndingSave = false;
		tell("held");
		char ignored = 0;
		(void)!::read(fromParent, &ignored, 1);
	}

	float walkedTime()
	{
		return ludra::Profile::getFloat("StatWalkedTime");
	}

	// Into the level through the shop, the cook sent to the pot: the profile holds walked time it has not
	// saved yet. With closeFirst, the close button's question is up and the game goes on under it.
	bool playAWhile(driver::GameDriver& game, const Case& test)
	{
		play::plantProfile(game, "Mira", player);
		if (!play::startLevelThroughShop(game) ||
		    !game.waitUntil([] { return vantor::sceneManager->getScene()->inputAllowed && play::cookIdle(); }, "the level taking clicks",
		                    600) ||
		    !play::clickPicture(game, play::runningMap()->getMapObject("pot")) ||
		    !game.waitUntil([] { return walkedTime() > 0.0f && !play::cookIdle(); }, "the cook walking", 300))
		{
			return false;
		}
		if (test.closeFirst)
		{
			game.requestQuit();
			if (!game.waitForOverlay("menu/overlay/quit", 300) || !game.step(60))
			{
				return false;
			}
			EXPECT_TRUE(game.isOverlayShown("menu/overlay/quit")) << "the question went away by itself";
		}
		return true;
	}

	[[noreturn]] void runChild(const Case& test)
	{
		int code = 1;
		// The driver removes its folders when it goes; the parent reads this run's files after the child's end
		// and removes them itself.
		::setenv("OLVENA_KEEP_RUN", "1", 1);
		{
			driver::FailureCapture capture([](const std::string& message) { tell("failure " + message); });
			{
				driver::GameDriver game;
				tell("user " + game.userFolder());
				tell("root " + fs::path(game.runFolder()).parent_path().string());
				if (playAWhile(game, test))
				{
					holdEndingSave = (test.secondSignal != 0);
					ludra::FileManager::saveStepHook = &holdAtEndingSave;
					code = game.runMainLoop(
					    [&]()
					    {
						    const std::string onDisk = play::profileValues(game.profileCfg(), "Mira")["StatWalkedTime"];
						    tell(dorvik::format("level %.6f %.6f %s", kelda::currentGameState()->time, walkedTime(), onDisk.c_str())
						             .c_str());
					    });
					tell("ended " + std::to_string(code));
				}
			}
			if (!capture.messages().empty())
			{
				code = 1;
			}
		}
		std::_Exit(code);
	}

	// The next line from the child, "" at its end or when the deadline passes first.
	std::string readLine(int fd, std::string& buffer, Clock::time_point deadline)
	{
		for (;;)
		{
			size_t end = buffer.find('\n');
			if (end != std::string::npos)
			{
				std::string line = buffer.substr(0, end);
				buffer.erase(0, end + 1);
				return line;
			}
			auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
			struct pollfd ready = {fd, POLLIN, 0};
			if (left <= 0 || ::poll(&ready, 1, (int)left) != 1)
			{
				return "";
			}
			char bytes[4096];
			ssize_t count = ::read(fd, bytes, sizeof(bytes));
			if (count <= 0)
			{
				return "";
			}
			buffer.append(bytes, (size_t)count);
		}
	}

	// What the parent saw of the child's run.
	struct Ending
	{
		std::string userFolder;
		std::string root;
		double levelTime = -1.0;
		float walked = -1.0f;
		std::string walkedOnDisk;
		bool held = false;
		int status = 0;
		// From the first signal to the child's end.
		Clock::duration ending{};
	};

	Ending playAndSignal(const Case& test)
	{
		Ending run;
		int reports[2];
		int replies[2];
		if (::pipe(reports) != 0 || ::pipe(replies) != 0)
		{
			ADD_FAILURE() << "no pipes";
			return run;
		}
		std::fflush(nullptr);
		const pid_t child = ::fork();
		if (child == 0)
		{
			::close(reports[0]);
			::close(replies[1]);
			toParent = reports[1];
			fromParent = replies[0];
			runChild(test);
		}
		::close(reports[1]);
		::close(replies[0]);
		if (child < 0)
		{
			ADD_FAILURE() << "no child";
			return run;
		}
		std::string buffer;
		// Far more than the road into the level takes, even under the sanitizers.
		Clock::time_point deadline = Clock::now() + std::chrono::minutes(10);
		Clock::time_point signalled{};
		for (std::string line = readLine(reports[0], buffer, deadline); !line.empty(); line = readLine(reports[0], buffer, deadline))
		{
			std::istringstream words(line);
			std::string key;
			words >> key;
			if (key == "user")
			{
				words >> std::ws;
				std::getline(words, run.userFolder);
			}
			else if (key == "root")
			{
				words >> std::ws;
				std::getline(words, run.root);
			}
			else if (key == "level")
			{
				words >> run.levelTime >> run.walked >> run.walkedOnDisk;
				signalled = Clock::now();
				::kill(child, test.signal);
				deadline = signalled + std::chrono::minutes(1);
			}
			else if (key == "held")
			{
				run.held = true;
				::kill(child, test.secondSignal);
			}
			else if (key == "failure")
			{
				ADD_FAILURE() << "in the child: " << line.substr(8);
			}
		}
		Clock::time_point ended = Clock::now();
		if (ended >= deadline)
		{
			ADD_FAILURE() << "the child did not end";
			::kill(child, SIGKILL);
		}
		::waitpid(child, &run.status, 0);
		::close(reports[0]);
		::close(replies[1]);
		run.ending = ended - signalled;
		EXPECT_GE(run.levelTime, 0.0) << "the child did not reach its level";
		return run;
	}

	std::string readWhole(const fs::path& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}

	class SessionEndTest : public ::testing::TestWithParam<Case>
	{
	};
} // namespace

TEST_P(SessionEndTest, TheGameInALevelEndsAsTheSessionAsksAndTheNextStartOffersTheLevelAgain)
{
	const Case& test = GetParam();
	// The next start's folders, made before the child's.
	driver::GameDriver game;
	Ending run = playAndSignal(test);
	std::error_code ignored;
	if (!run.userFolder.empty())
	{
		std::error_code copied;
		fs::create_directories(game.userFolder());
		fs::copy(run.userFolder, game.userFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, copied);
		EXPECT_FALSE(copied) << "copying " << run.userFolder << ": " << copied.message();
	}
	if (!run.root.empty() && run.root.find("olvena-driver-") != std::string::npos)
	{
		fs::remove_all(run.root, ignored);
	}
	ASSERT_GE(run.levelTime, 0.0);
	EXPECT_LT(run.ending, endingLimit) << std::chrono::duration_cast<std::chrono::milliseconds>(run.ending).count() << " ms";
	if (test.secondSignal != 0)
	{
		EXPECT_TRUE(run.held) << "the ending game saved nothing";
		EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == test.secondSignal) << "status " << run.status;
		return;
	}
	ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
	EXPECT_EQ(0, WEXITSTATUS(run.status));

	// The profile as the way out wrote it: the walk it had not saved yet is in it.
	EXPECT_GT(run.walked, 0.0f);
	EXPECT_LT(std::atof(run.walkedOnDisk.c_str()), run.walked) << "nothing was left to save when the signal came";
	std::map<std::string, std::string> values = play::profileValues(readWhole(fs::path(game.userFolder()) / "profile.cfg"), "Mira");
	EXPECT_GE(std::atof(values["StatWalkedTime"].c_str()), run.walked - 0.001f);
	ASSERT_FALSE(play::savedGame(game).empty()) << "no level save";

	// The next start offers the level on the map and takes it up where the signal came.
	ASSERT_TRUE(play::reachLevelMap(game));
	auto* levels = dynamic_cast<Menu::Levels*>(play::contextNamed("menu/levels"));
	ASSERT_NE(nullptr, levels);
	EXPECT_EQ("bertin_restaurant_1", std::string(levels->savedLevelName.c_str()));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Game")) << "the level was not taken up";
	kelda::GameState* state = kelda::currentGameState();
	EXPECT_EQ("bertin_restaurant_1", std::string(state->levelName.c_str()));
	EXPECT_GE(state->time, run.levelTime - 0.001) << "the level's save is older than the signal";
	EXPECT_EQ(0, game.quitThroughOverlay());
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
