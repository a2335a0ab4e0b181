#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/RestaurantRun.h"

// The game played for a while by the model's player (three rounds, or OLVENA_LONG_RUN_MINUTES at least),
// drawn and heard, on the allocator the game runs on: the first restaurant's levels in map order, then played
// again in rounds. Its memory stays flat once every level has been seen, and its log holds no WARNING or ERROR
// line (the driver's check).
namespace
{
	using Clock = std::chrono::steady_clock;

	// Resident memory of this process in KiB, from the kernel's status: "VmRSS" or "VmHWM".
	long statusKib(const std::string& key)
	{
		std::ifstream status("/proc/self/status");
		std::string line;
		while (std::getline(status, line))
		{
			if (line.rfind(key + ":", 0) == 0)
			{
				return std::atol(line.c_str() + key.size() + 1);
			}
		}
		return -1;
	}

	double minutesToRun()
	{
		const char* value = std::getenv("OLVENA_LONG_RUN_MINUTES");
		return (value != nullptr && std::atof(value) > 0.0 ? std::atof(value) : 0.0);
	}
} // namespace

TEST(LongRun, LevelsPlayedForMinutesHoldTheirMemoryFlatWithoutAWarning)
{
	const Clock::time_point began = Clock::now();
	const double minutes = minutesToRun();
	driver::Options options = driver::RestaurantRun::options();
	// Drawn and heard as a player's game is: the memory of textures and sounds counts.
	options.drawing = true;
	options.config.erase(std::remove_if(options.config.begin(), options.config.end(),
	                                    [](const std::pair<std::string, std::string>& entry) { return entry.first == "AudioEnabled"; }),
	                     options.config.end());
	driver::GameDriver game(options);
	driver::RestaurantRun::Rules rules;
	// A short run sees a few levels; a long one the whole restaurant before it plays them again.
	rules.levelLimit = (minutes < 10.0 ? 3 : 0);
	driver::RestaurantRun run(game, rules);
	ASSERT_TRUE(run.playAll());

	// Every level the run has opened so far, played again in turn until the time is up.
	std::vector<std::string> open;
	for (const driver::LevelPlay& play : run.plays())
	{
		if (std::find(open.begin(), open.end(), play.facts.name) == open.end())
		{
			open.push_back(play.facts.name);
		}
	}
	ASSERT_FALSE(open.empty());
	// Rounds of every open level in the same order, three, or more until the time asked for is up. Each level
	// holds its own textures and sounds, so the rounds are compared, not single levels; and a run counted in
	// rounds does the same work on a slow machine as on a fast one.
	const auto elapsed = [&] { return std::chrono::duration<double, std::ratio<60>>(Clock::now() - began).count(); };
	const auto playRound = [&](std::vector<long>& samples) {
		for (const std::string& level : open)
		{
			ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
			ASSERT_TRUE(run.enterLevel(level) && run.playLevel() && run.leaveResults()) << level;
			ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
			samples.push_back(statusKib("VmRSS"));
		}
	};
	std::vector<std::vector<long>> rounds;
	while (rounds.size() < 3 || elapsed() < minutes)
	{
		rounds.emplace_back();
		playRound(rounds.back());
		if (HasFatalFailure())
		{
			return;
		}
	}

	// Flat: the last round no higher than the first, give or take 32 MiB. The allocator and the caches
	// settle in steps over the first rounds, some 20 MiB in three, then level off; a leak of a level's
	// textures or sounds a play grows past that in three rounds. On the game's allocator the resident
	// memory once climbed by some 100 MiB in twelve rounds with a flat live heap: pages freed under the
	// delay kept for starts and switches were never given back, as no collect reaches them, until the game
	// returned what it frees at once between switches.
	std::string trace;
	for (const std::vector<long>& round : rounds)
	{
		trace += " |";
		for (long sample : round)
		{
			trace += " " + std::to_string(sample / 1024);
		}
	}
	const long first = *std::max_element(rounds.front().begin(), rounds.front().end());
	const long last = *std::max_element(rounds.back().begin(), rounds.back().end());
	std::printf("long run: %.1f min, %zu rounds of %zu levels, RSS MiB after each:%s; peak %ld MiB\n", elapsed(), rounds.size(),
	            open.size(), trace.c_str(), statusKib("VmHWM") / 1024);
	EXPECT_LE(last, first + 32 * 1024) << "RSS MiB after each level, by round:" << trace;
	EXPECT_EQ(0, game.quitThroughOverlay(3000));
}
