#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "BalanceReport.h"

namespace
{
	using Pace = driver::Pace;

	driver::LevelFacts facts(const std::string& name, int number, bool bonus, std::vector<int> thresholds)
	{
		driver::LevelFacts result;
		result.name = name;
		result.number = number;
		result.bonus = bonus;
		result.length = 90;
		result.guests = 7;
		result.parties = 5;
		result.dishes = 6;
		result.thresholds = thresholds;
		result.rewards = std::vector<int>(thresholds.size(), 10);
		result.mechanics = {"line", "task: serve soup x3"};
		return result;
	}

	driver::LevelPlay play(const driver::LevelFacts& level, int attempt, int score, int stars, int coins, int coinsTotal)
	{
		driver::LevelPlay result;
		result.facts = level;
		result.attempt = attempt;
		result.score = score;
		result.stars = stars;
		result.coins = coins;
		result.coinsTotal = coinsTotal;
		result.upgradePrices = 130;
		result.quietTail = 20.0f;
		return result;
	}

	// The cells of the table row of a level, trimmed, without the outer bars.
	std::vector<std::string> row(const std::string& report, const std::string& level)
	{
		std::stringstream lines(report);
		std::string line;
		while (std::getline(lines, line))
		{
			if (line.find("| " + level + " ") == std::string::npos)
			{
				continue;
			}
			std::vector<std::string> cells;
			std::stringstream parts(line.substr(1));
			std::string cell;
			while (std::getline(parts, cell, '|'))
			{
				const size_t first = cell.find_first_not_of(' ');
				const size_t last = cell.find_last_not_of(' ');
				cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
			}
			return cells;
		}
		return {};
	}

	enum Column
	{
		Number,
		Level,
		Length,
		Guests,
		Parties,
		Thresholds,
		PerParty,
		Gaps,
		DishesPerMinute,
		QuietTail,
		CompetentScores,
		SlowScore,
		Stars,
		Task,
		Coins,
		Diamonds,
		CoinsSoFar,
		TwoStarCoinsSoFar,
		UpgradesSoFar,
		Bought,
		Mechanics,
		Flags
	};

	// Two competent runs and one slow run of a regular level, a bonus level and a level no unlock reaches.
	std::vector<balance::Run> threeRuns()
	{
		const driver::LevelFacts first = facts("bertin_restaurant_1", 1, false, {100, 200, 300});
		const driver::LevelFacts bonus = facts("bertin_restaurant_x1", 1, true, {120});
		const driver::LevelFacts lost = facts("bertin_restaurant_9", 9, false, {100, 200, 300});
		std::vector<balance::Run> runs(3);
		runs[0].seed = 1;
		runs[0].completed = true;
		runs[0].order = {"bertin_restaurant_1", "bertin_restaurant_x1"};
		runs[0].unreachable = {"bertin_restaurant_9"};
		runs[0].facts = {first, bonus, lost};
		runs[0].plays = {play(first, 1, 465, 3, 40, 40), play(bonus, 1, 280, 1, 20, 60)};
		runs[0].plays[1].bought = {"stove_upgradable 1"};
		runs[0].plays[1].diamonds = 1;
		runs[0].plays[1].spent = 40;
		runs[0].plays[1].taskDone = true;
		runs[1] = runs[0];
		runs[1].seed = 2;
		runs[1].plays = {play(first, 1, 305, 3, 40, 40), play(bonus, 1, 100, 0, 0, 40), play(bonus, 2, 200, 1, 20, 60)};
		runs[1].plays[0].failed = false;
		runs[1].plays[1].failed = true;
		runs[1].plays[2].diamonds = 1;
		runs[2] = runs[0];
		runs[2].pace = Pace::Slow;
		runs[2].seed = 1;
		runs[2].plays = {play(first, 1, 150, 1, 10, 10), play(bonus, 1, 130, 1, 20, 30)};
		return runs;
	}
} // namespace

TEST(BalanceReport, ARunWrittenAsTextReadsBackWithEveryField)
{
	balance::Run run = threeRuns()[1];
	run.pace = Pace::Slow;
	run.completed = false;
	run.failure = "no visible object \"menu/levels:button_bertin_restaurant_2\" within 1800 frames";
	run.plays[2].taskDone = true;
	run.plays[2].spent = 40;
	run.plays[2].clicks = 17;
	run.plays[2].refused = 2;
	run.plays[2].seconds = 91.5f;
	run.plays[2].quietTail = 12.5f;
	run.plays[2].facts.parties = 4;
	run.plays[2].facts.dishes = 9;
	run.plays[2].bought = {"stove_upgradable 1", "pot_upgradable 2"};
	run.plays[2].facts.mechanics = {};

	balance::Run back;
	ASSERT_TRUE(balance::decode(balance::encode(run), back));

	EXPECT_EQ(Pace::Slow, back.pace);
	EXPECT_EQ(2u, back.seed);
	EXPECT_FALSE(back.completed);
	EXPECT_EQ(run.failure, back.failure);
	EXPECT_EQ(run.order, back.order);
	EXPECT_EQ(run.unreachable, back.unreachable);
	ASSERT_EQ(run.facts.size(), back.facts.size());
	for (size_t i = 0; i < run.facts.size(); ++i)
	{
		SCOPED_TRACE(run.facts[i].name);
		EXPECT_EQ(run.facts[i].name, back.facts[i].name);
		EXPECT_EQ(run.facts[i].number, back.facts[i].number);
		EXPECT_EQ(run.facts[i].bonus, back.facts[i].bonus);
		EXPECT_EQ(run.facts[i].length, back.facts[i].length);
		EXPECT_EQ(run.facts[i].guests, back.facts[i].guests);
		EXPECT_EQ(run.facts[i].parties, back.facts[i].parties);
		EXPECT_EQ(run.facts[i].dishes, back.facts[i].dishes);
		EXPECT_EQ(run.facts[i].thresholds, back.facts[i].thresholds);
		EXPECT_EQ(run.facts[i].rewards, back.facts[i].rewards);
		EXPECT_EQ(run.facts[i].mechanics, back.facts[i].mechanics);
	}
	ASSERT_EQ(run.plays.size(), back.plays.size());
	for (size_t i = 0; i < run.plays.size(); ++i)
	{
		const driver::LevelPlay& a = run.plays[i];
		const driver::LevelPlay& b = back.plays[i];
		SCOPED_TRACE(i);
		EXPECT_EQ(a.facts.name, b.facts.name);
		EXPECT_EQ(a.facts.mechanics, b.facts.mechanics);
		EXPECT_EQ(a.attempt, b.attempt);
		EXPECT_EQ(a.score, b.score);
		EXPECT_EQ(a.stars, b.stars);
		EXPECT_EQ(a.failed, b.failed);
		EXPECT_EQ(a.taskDone, b.taskDone);
		EXPECT_EQ(a.coins, b.coins);
		EXPECT_EQ(a.diamonds, b.diamonds);
		EXPECT_EQ(a.coinsTotal, b.coinsTotal);
		EXPECT_EQ(a.upgradePrices, b.upgradePrices);
		EXPECT_EQ(a.spent, b.spent);
		EXPECT_EQ(a.bought, b.bought);
		EXPECT_EQ(a.clicks, b.clicks);
		EXPECT_EQ(a.refused, b.refused);
		EXPECT_FLOAT_EQ(a.seconds, b.seconds);
		EXPECT_FLOAT_EQ(a.quietTail, b.quietTail);
		EXPECT_EQ(a.facts.parties, b.facts.parties);
		EXPECT_EQ(a.facts.dishes, b.facts.dishes);
	}
}

TEST(BalanceReport, TextWithoutARunLineIsNoRunAndStrangeLinesAreSkipped)
{
	balance::Run run;
	EXPECT_FALSE(balance::decode("", run));
	EXPECT_FALSE(balance::decode("play\t1\t2\n", run));
	ASSERT_TRUE(balance::decode("run\tcompetent\t4\nplay\t1\t2\nwhatever\tthis\nend\t1\t\n", run));
	EXPECT_EQ(4u, run.seed);
	EXPECT_TRUE(run.plays.empty());
	EXPECT_TRUE(run.completed);
}

TEST(BalanceReport, EachLevelRowSumsUpTheRunsOfBothPaces)
{
	const std::string report = balance::report(threeRuns());
	struct Case
	{
		std::string level;
		Column column;
		std::string expected;
	};
	const Case cases[] = {
	    {"bertin_restaurant_1", Number, "1"},
	    {"bertin_restaurant_1", Length, "90"},
	    {"bertin_restaurant_1", Guests, "7"},
	    {"bertin_restaurant_1", Thresholds, "100 / 200 / 300"},
	    {"bertin_restaurant_1", Parties, "5"},
	    {"bertin_restaurant_1", PerParty, "20 / 40 / 60"},
	    {"bertin_restaurant_1", Gaps, "100 / 50"},
	    // Six dishes in ninety seconds.
	    {"bertin_restaurant_1", DishesPerMinute, "4"},
	    {"bertin_restaurant_1", QuietTail, "20"},
	    // One mark a run's first try, the competent runs' then the slow one's.
	    {"bertin_restaurant_1", Task, "✗ ✗ / ✗"},
	    {"bertin_restaurant_1", Flags, "task missed by the competent player in 2 of 2 runs"},
	    // Best and median of the competent first tries; the slow run's median.
	    {"bertin_restaurant_1", CompetentScores, "465 / 385"},
	    {"bertin_restaurant_1", SlowScore, "150"},
	    {"bertin_restaurant_1", Stars, "3 / 1 of 3"},
	    {"bertin_restaurant_1", Coins, "40"},
	    {"bertin_restaurant_1", CoinsSoFar, "40 / 10"},
	    // Two of the three marks' rewards.
	    {"bertin_restaurant_1", TwoStarCoinsSoFar, "20"},
	    {"bertin_restaurant_1", UpgradesSoFar, "130"},
	    {"bertin_restaurant_1", Mechanics, "line, task: serve soup x3"},
	    // A bonus level is numbered apart; the failed first try counts for the stars, every try for the coins.
	    {"bertin_restaurant_x1", Number, "x1"},
	    {"bertin_restaurant_x1", CompetentScores, "280 / 190"},
	    {"bertin_restaurant_x1", Stars, "0 / 1 of 1"},
	    {"bertin_restaurant_x1", Coins, "20"},
	    {"bertin_restaurant_x1", Diamonds, "1"},
	    {"bertin_restaurant_x1", CoinsSoFar, "60 / 30"},
	    // A bonus level's one mark.
	    {"bertin_restaurant_x1", TwoStarCoinsSoFar, "30"},
	    {"bertin_restaurant_x1", Bought, "stove_upgradable 1"},
	    {"bertin_restaurant_x1", Gaps, "–"},
	    {"bertin_restaurant_x1", Task, "✓ ✗ / ✗"},
	    // A level no run reached keeps its data and shows no scores.
	    {"bertin_restaurant_9", Level, "bertin_restaurant_9 (unreachable)"},
	    {"bertin_restaurant_9", Thresholds, "100 / 200 / 300"},
	    {"bertin_restaurant_9", CompetentScores, "– / –"},
	    {"bertin_restaurant_9", TwoStarCoinsSoFar, "–"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.level + " column " + std::to_string(each.column));
		const std::vector<std::string> cells = row(report, each.level);
		ASSERT_GT(cells.size(), (size_t)each.column) << report;
		EXPECT_EQ(each.expected, cells[each.column]);
	}
	// Rows in the order the runs played, the unreachable level last.
	EXPECT_LT(report.find("| bertin_restaurant_1 "), report.find("| bertin_restaurant_x1 "));
	EXPECT_LT(report.find("| bertin_restaurant_x1 "), report.find("| bertin_restaurant_9 "));
}

TEST(BalanceReport, TheTargetsNameTheLevelsThatMissThem)
{
	const std::string report = balance::report(threeRuns());
	EXPECT_NE(std::string::npos, report.find("every threshold of every level on the first try: missed on bertin_restaurant_x1 (0 of 1)"))
	    << report;
	EXPECT_NE(std::string::npos, report.find("at least one star everywhere: reached")) << report;
	EXPECT_NE(std::string::npos, report.find("competent 60, slow 30; every upgrade level the shops offered costs 130")) << report;
	EXPECT_NE(std::string::npos, report.find("Levels no unlock reaches (never played): bertin_restaurant_9")) << report;
	EXPECT_NE(std::string::npos, report.find("- Two stars on average, by the end of bertin_restaurant: 30 coins so far (30 earned there); "
	                                         "every upgrade level offered so far costs 130"))
	    << report;
	EXPECT_NE(std::string::npos, report.find("- competent, seed 1: to the end; 2 plays, 1 diamonds, 40 coins spent on stove_upgradable 1"))
	    << report;
}

namespace
{
	balance::Marks marks(const std::string& level, int number, bool bonus, std::vector<int> thresholds, int parties)
	{
		balance::Marks result;
		result.level = level;
		result.number = number;
		result.bonus = bonus;
		result.thresholds = thresholds;
		result.parties = parties;
		return result;
	}
} // namespace

// The flags a designer would raise, on made-up levels: the top mark per paying party against the median of
// the earlier levels of the same restaurant and kind, the gaps between marks, the task the competent
// player missed.
TEST(BalanceReport, FlagsAMarkThatFallsAThirdBelowTheEarlierLevelsMarksTooCloseAndAMissedTask)
{
	std::vector<balance::Marks> levels = {
	    // Top marks per party 60, 75, 90: a median of 75 for what follows them.
	    marks("bertin_restaurant_1", 1, false, {100, 200, 300}, 5),
	    marks("bertin_restaurant_2", 2, false, {300, 450, 600}, 8),
	    marks("bertin_restaurant_3", 3, false, {400, 600, 900}, 10),
	    // 51 a party: above two thirds of 75 (50).
	    marks("bertin_restaurant_4", 4, false, {500, 700, 1020}, 20),
	    // 44 a party, under two thirds of the median of 51, 60, 75 and 90 (45), and two marks 7 % apart.
	    marks("bertin_restaurant_5", 5, false, {600, 820, 880}, 20),
	    // A bonus level weighs against bonus levels alone: the first has none before it.
	    marks("bertin_restaurant_x1", 1, true, {200}, 10),
	    marks("bertin_restaurant_x2", 2, true, {120}, 10),
	    // Another restaurant starts afresh; a gap of exactly 15 % is enough.
	    marks("marisel_restaurant_1", 11, false, {100, 200, 230}, 10),
	    // No parties counted: no mark per party to weigh.
	    marks("marisel_restaurant_2", 12, false, {100, 200, 300}, 0),
	};
	levels[2].task = true;
	levels[2].competentDone = {true, true, true};
	levels[3].task = true;
	levels[3].competentDone = {true, false, false};
	// Without a task, nothing done is nothing missed.
	levels[4].competentDone = {false, false, false};

	const std::vector<std::string> none;
	const std::vector<std::vector<std::string>> expected = {
	    none,
	    none,
	    none,
	    {"task missed by the competent player in 2 of 3 runs"},
	    {"top mark 44 a party, more than a third below the earlier regular levels' 68", "marks 820 and 880 7 % apart"},
	    none,
	    {"top mark 12 a party, more than a third below the earlier bonus levels' 20"},
	    none,
	    none,
	};
	for (size_t index = 0; index < levels.size(); ++index)
	{
		SCOPED_TRACE(levels[index].level);
		EXPECT_EQ(expected[index], balance::flags(levels, index));
	}
	// Earlier means a lower number, not an earlier place in the list.
	std::vector<balance::Marks> reversed(levels.rbegin(), levels.rend());
	EXPECT_EQ(expected[4], balance::flags(reversed, levels.size() - 1 - 4));
}

// A second restaurant's line counts on from the first's coins and names what was earned in it; the first
// restaurant's line holds neither the coins nor the shop of the next restaurant, even where a level of it
// was played first.
TEST(BalanceReport, EachRestaurantsEndWeighsTheTwoStarCoinsAgainstTheUpgradesOfferedByThen)
{
	const driver::LevelFacts first = facts("bertin_restaurant_1", 1, false, {100, 200, 300});
	const driver::LevelFacts second = facts("marisel_restaurant_1", 11, false, {100, 200, 300});
	// The first restaurant's last bonus level comes after the next restaurant's first level.
	const driver::LevelFacts bonus = facts("bertin_restaurant_x5", 5, true, {120});
	std::vector<balance::Run> runs(1);
	runs[0].completed = true;
	runs[0].order = {"bertin_restaurant_1", "marisel_restaurant_1", "bertin_restaurant_x5"};
	runs[0].facts = {first, second, bonus};
	runs[0].plays = {play(first, 1, 465, 3, 30, 30), play(second, 1, 400, 3, 30, 60), play(bonus, 1, 200, 1, 10, 70)};
	// The diner's shop offered 130 before its first level, the fish house's 300 more before its own.
	runs[0].plays[0].upgradePrices = 130;
	runs[0].plays[1].upgradePrices = 430;
	runs[0].plays[2].upgradePrices = 430;
	const std::string report = balance::report(runs);
	EXPECT_NE(
	    std::string::npos,
	    report.find("by the end of bertin_restaurant: 30 coins so far (30 earned there); every upgrade level offered so far costs 130"))
	    << report;
	EXPECT_NE(
	    std::string::npos,
	    report.find("by the end of marisel_restaurant: 50 coins so far (20 earned there); every upgrade level offered so far costs 430"))
	    << report;
	EXPECT_EQ(report.find("by the end of bertin_restaurant"), report.rfind("by the end of bertin_restaurant")) << "one line a restaurant";
}

// The real program: one run of the first level in a process of its own, its record and its row.
TEST(BalanceProgram, PlaysTheFirstLevelOfTheOrderAndWritesItsRow)
{
	namespace fs = std::filesystem;
	const fs::path folder = fs::temp_directory_path() / ("olvena-balance-" + std::to_string(::getpid()));
	fs::create_directories(folder);
	const std::string out = (folder / "balance.md").string();
	const std::string command =
	    std::string(OLVENA_BALANCE_PROGRAM) + " --seeds 1 --pace competent --levels 1 --jobs 1 --out " + out + " > /dev/null";
	ASSERT_EQ(0, std::system(command.c_str())) << "see " << out << ".runs/competent-1.log";

	std::ifstream runFile(out + ".runs/competent-1.txt");
	std::stringstream text;
	text << runFile.rdbuf();
	balance::Run run;
	ASSERT_TRUE(balance::decode(text.str(), run));
	EXPECT_TRUE(run.completed) << run.failure;
	ASSERT_FALSE(run.order.empty());
	ASSERT_EQ(1u, run.plays.size());
	const driver::LevelPlay& first = run.plays[0];
	EXPECT_EQ(run.order[0], first.facts.name);
	EXPECT_FALSE(first.failed);
	EXPECT_GT(first.score, 0);
	EXPECT_GT(first.clicks, 0);
	EXPECT_GT(first.facts.length, 0);
	EXPECT_GT(first.facts.guests, 0);

	std::ifstream reportFile(out);
	std::stringstream report;
	report << reportFile.rdbuf();
	const std::vector<std::string> cells = row(report.str(), first.facts.name);
	ASSERT_GT(cells.size(), (size_t)Mechanics) << report.str();
	EXPECT_EQ(std::to_string(first.score) + " / " + std::to_string(first.score), cells[CompetentScores]);
	EXPECT_EQ(std::to_string(first.facts.length), cells[Length]);
	fs::remove_all(folder);
}
