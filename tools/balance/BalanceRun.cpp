// olvena_balance_run PACE SEED FILE LEVELS [REGION]: one run of the restaurant by the model's player of that
// pace (competent or slow), with that seed, written to FILE for olvena_balance; LEVELS > 0 ends it after that
// many plays; with REGION only that restaurant, from a planted player who has finished the ones before it. The run is a test, so the driver's checks and the run's failures are reported as in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "BalanceReport.h"
#include "Play.h"
#include "support/GameDriver.h"
#include "support/RestaurantRun.h"

namespace
{
	struct Child
	{
		driver::Pace pace = driver::Pace::Competent;
		unsigned int seed = 1;
		int levels = 0;
		std::string file;
		std::string region;
	};

	Child child;

	// The first failure gtest reports during the run, for the run's record.
	class Failures : public testing::EmptyTestEventListener
	{
	public:
		std::string first;

		void OnTestPartResult(const testing::TestPartResult& result) override
		{
			if (result.failed() && this->first.empty())
			{
				std::string text = result.summary();
				std::replace(text.begin(), text.end(), '\n', ' ');
				std::replace(text.begin(), text.end(), '\t', ' ');
				this->first = text;
			}
		}
	};

	Failures* failures = nullptr;
} // namespace

TEST(Balance, run)
{
	driver::GameDriver game(driver::RestaurantRun::options(child.seed));
	driver::RestaurantRun::Rules rules;
	rules.pace = child.pace;
	rules.seed = child.seed;
	rules.levelLimit = child.levels;
	// The report covers every restaurant the unlocks reach, or the one asked for.
	rules.region = child.region;
	driver::RestaurantRun run(game, rules);
	bool completed = false;
	if (child.region.empty())
	{
		completed = run.playAll();
	}
	else
	{
		const auto* found = std::find(std::begin(play::restaurants), std::end(play::restaurants), child.region);
		ASSERT_NE(std::end(play::restaurants), found) << "no restaurant " << child.region;
		play::plantProfile(game, "Mira", play::restaurantsDone((int)(found - std::begin(play::restaurants))));
		completed = play::reachLevelMap(game) && play::bannersPassed(game) && run.playFromLevelMap();
	}
	balance::Run result;
	result.pace = child.pace;
	result.seed = child.seed;
	result.completed = completed;
	result.order = run.order();
	result.unreachable = run.unreachable();
	result.plays = run.plays();
	for (const std::string& name : run.order())
	{
		result.facts.push_back(driver::levelFacts(name));
	}
	for (const std::string& name : run.unreachable())
	{
		result.facts.push_back(driver::levelFacts(name));
	}
	if (!completed)
	{
		result.failure = (failures != nullptr && !failures->first.empty() ? failures->first : "the run stopped");
	}
	// Every decision of every play, for tuning a day by what the player did on it.
	for (const std::string& line : run.log())
	{
		std::printf("%s\n", line.c_str());
	}
	std::ofstream(child.file, std::ios::binary | std::ios::trunc) << balance::encode(result);
}

int main(int argc, char** argv)
{
	if (argc < 5)
	{
		std::fprintf(stderr, "usage: olvena_balance_run competent|slow SEED FILE LEVELS\n");
		return 2;
	}
	child.pace = (std::string(argv[1]) == "slow" ? driver::Pace::Slow : driver::Pace::Competent);
	child.seed = (unsigned int)std::atoi(argv[2]);
	child.file = argv[3];
	child.levels = std::atoi(argv[4]);
	child.region = (argc > 5 ? argv[5] : "");
	int gtestArgc = 2;
	char filter[] = "--gtest_filter=Balance.run";
	char* gtestArgv[] = {argv[0], filter, nullptr};
	testing::InitGoogleTest(&gtestArgc, gtestArgv);
	// The listeners own it.
	failures = new Failures();
	testing::UnitTest::GetInstance()->listeners().Append(failures);
	return RUN_ALL_TESTS();
}
