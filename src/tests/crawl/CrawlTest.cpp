#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crawl/Targets.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/ChildRun.h"
#include "support/GameDriver.h"
#include "support/KnownFaults.h"
#include "support/Screens.h"

// Every button of every screen of the gallery's table, clicked once: a test per screen (CTest runs the
// screens side by side). The screen is reached once; each click runs in a copy of the process made there
// (a fork: the same game in the same state), followed by two seconds of frames. A click fails on a crash
// or sanitizer report, the error box, a test failure, a WARNING or ERROR line of the log, or the game
// ending by itself; the failure names the screen, the button and the line.
//
// A fork keeps only the thread that makes it. The crawl's game therefore runs with as few threads as it
// has: Mesa's software renderer draws on the calling thread, its shader cache is off, and the silent audio
// back-end leaves only the audio update thread, whose lock (and the log's) the fork holds so that no
// other thread holds them in the copy. Threads that only live while something loads are waited out by the
// settling of the screen.
namespace
{
	namespace fs = std::filesystem;

	const char* const language = "en";
	// What the crawl checks does not depend on the pixels: a small window costs a quarter of 1280 x 720.
	const int width = 320;
	const int height = 180;
	// What a player waits after a click before the next one: long enough for a screen to switch.
	const int framesAfterClick = 120;
	// A copy that has not ended by then hangs.
	const unsigned int childSeconds = 300;

	// The one click that ends the game on purpose.
	bool endsTheGame(const crawl::Target& target)
	{
		return target.context == "menu/overlay/quit" && target.name == "button_yes";
	}

	driver::Options crawlOptions(const screens::Start& start)
	{
		driver::Options options = screens::options(start, language, width, height);
		options.config.emplace_back("AudioEnabled", "0");
		return options;
	}

	// The log's own lock, held over the fork.
	class LogLock : public dorvik::Log
	{
	public:
		static dorvik::Mutex& mutex() { return _getMutex(); }
	};

	// Holds the locks other threads take, from before the fork until each side lets them go, in the order
	// the audio thread takes them (the audio manager's, then the log's).
	class ForkGuard
	{
	public:
		ForkGuard()
		{
			if (sonra::manager != nullptr)
			{
				this->audio = &sonra::manager->getMutex();
				this->audio->lock();
			}
			LogLock::mutex().lock();
		}

		~ForkGuard() { this->release(); }

		void release()
		{
			if (this->held)
			{
				this->held = false;
				LogLock::mutex().unlock();
				if (this->audio != nullptr)
				{
					this->audio->unlock();
				}
			}
		}

	private:
		dorvik::Mutex* audio = nullptr;
		bool held = true;
	};

	// The user folder without the log (the parent's own, still written by its audio thread).
	void copyUserFiles(const fs::path& from, const fs::path& to)
	{
		std::error_code ignored;
		fs::remove_all(to, ignored);
		fs::create_directories(to);
		for (const fs::directory_entry& entry : fs::directory_iterator(from))
		{
			if (entry.path().filename().string().rfind("log.txt", 0) != 0)
			{
				fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
			}
		}
	}

	void removeUserFiles(const fs::path& folder)
	{
		for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		{
			if (entry.path().filename().string().rfind("log.txt", 0) != 0)
			{
				fs::remove_all(entry.path());
			}
		}
	}

	// One click in a copy of this process; what went wrong, "" when nothing did.
	std::string clickInACopy(driver::GameDriver& game, const crawl::Target& target, const std::string& childLog)
	{
		driver::ChildReport report;
		{
			ForkGuard guard;
			report = driver::runInChild(
			    [&](driver::ChildChannel& channel)
			    {
				    guard.release();
				    ::alarm(childSeconds);
				    // Before any line: the copy's log is its own.
				    dlog::setFilename(childLog);
				    channel.send("clicking");
				    if (!crawl::clickTarget(game, target))
				    {
					    return;
				    }
				    const bool running = game.step(framesAfterClick);
				    if (!running && !endsTheGame(target))
				    {
					    ADD_FAILURE() << "the game ended by itself";
				    }
				    for (const std::string& line : game.unexpectedLogLines(driver::GameDriver::readLog(childLog)))
				    {
					    ADD_FAILURE() << "the log has a WARNING or ERROR line: " << line;
				    }
			    });
		}
		if (report.passed())
		{
			return "";
		}
		std::string what;
		for (const std::string& failure : report.failures)
		{
			what += (what.empty() ? "" : "\n") + failure;
		}
		if (report.failures.empty())
		{
			// Ended without a word: the error box's exit, a sanitizer report or a crash (its report is in
			// the output above), or a hang. The copy's log names the error.
			bool clicking = std::find(report.lines.begin(), report.lines.end(), "clicking") != report.lines.end();
			what = "the game's process ended with " + report.ending() + (report.signal == SIGALRM ? " (it hung)" : "") +
			       (clicking ? "" : " before the click");
			for (const std::string& line : game.unexpectedLogLines(driver::GameDriver::readLog(childLog)))
			{
				what += "\nthe log has: " + line;
			}
		}
		return what;
	}

	class CrawlTest : public ::testing::Test
	{
	public:
		explicit CrawlTest(const screens::Place* place) : place(place) {}

		void TestBody() override
		{
			const auto began = std::chrono::steady_clock::now();
			const std::string screen = this->place->screen().name;
			driver::GameDriver game(crawlOptions(this->place->road->start));
			ASSERT_TRUE(screens::playRoad(game, *this->place->road, this->place->index, nullptr))
			    << "the screen " << screen << " was not reached";
			std::vector<crawl::Target> targets = crawl::findTargets();
			ASSERT_FALSE(targets.empty()) << "nothing to click on " << screen;
			std::string all;
			for (const crawl::Target& target : targets)
			{
				all += " " + target.label();
			}
			std::printf("crawl %s: %d targets, reached in %d frames:%s\n", screen.c_str(), (int)targets.size(), game.frameCount(),
			            all.c_str());
			// Each copy starts from the files of this moment.
			const fs::path kept = fs::path(game.runtimeFolder()) / "crawl-user-files";
			copyUserFiles(game.userFolder(), kept);
			int clicked = 0;
			for (const crawl::Target& target : targets)
			{
				const std::string item = screen + "/" + target.label();
				const driver::KnownFault* fault = driver::findKnownFault("crawl", item);
				const std::string childLog = game.runtimeFolder() + "/crawl-" + std::to_string(clicked) + "/log.txt";
				std::string what = clickInACopy(game, target, childLog);
				if (fault != nullptr)
				{
					EXPECT_NE("", what) << "crawl " << item << ": the known fault (" << fault->fault
					                    << ") no longer occurs, remove its entry";
					std::printf("known fault (%s) still occurs: %s\n", fault->fault, item.c_str());
				}
				else
				{
					EXPECT_EQ("", what) << "crawl " << item << " (" << target.context << "): " << what;
				}
				removeUserFiles(game.userFolder());
				for (const fs::directory_entry& entry : fs::directory_iterator(kept))
				{
					fs::copy(entry.path(), fs::path(game.userFolder()) / entry.path().filename(), fs::copy_options::recursive);
				}
				++clicked;
			}
			const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
			std::printf("crawl %s: %d of %d targets clicked in %.1f s\n", screen.c_str(), clicked, (int)targets.size(), seconds);
		}

	private:
		const screens::Place* place;
	};

	// "levels-after-first" → "levels_after_first": a test name.
	std::string testName(const std::string& screen)
	{
		std::string result = screen;
		for (char& c : result)
		{
			c = (c == '-' ? '_' : c);
		}
		return result;
	}
} // namespace

int main(int argc, char** argv)
{
	// Before any GL context: Mesa's software renderer on the calling thread and no shader cache thread.
	::setenv("LP_NUM_THREADS", "0", 1);
	::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
	::testing::InitGoogleTest(&argc, argv);
	static const std::vector<screens::Place> places = screens::places();
	for (const screens::Place& place : places)
	{
		if (!place.screen().crawled)
		{
			continue;
		}
		const screens::Place* each = &place;
		::testing::RegisterTest("Crawl", testName(place.screen().name).c_str(), nullptr, nullptr, __FILE__, __LINE__,
		                        [each]() -> ::testing::Test* { return new CrawlTest(each); });
	}
	return RUN_ALL_TESTS();
}
