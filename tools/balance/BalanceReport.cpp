/*
 * Turns the recorded runs of the model players into a Markdown balance report, and carries a run
 * between processes as tab-separated text. encode and decode are the two ends of that text and
 * must agree on the order and count of fields. report fixes one order of levels and hands it to
 * the writers of the table, flags, targets and runs, which gather their figures from the runs
 * again for each level. outcome collects what one pace did on a level, factsOf what the level is,
 * and marksOf joins the two for flags. All of it works on const runs and keeps no state between
 * calls.
 */
#include "BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace balance
{
	namespace
	{
		using Pace = driver::Pace;

		// Keeps empty fields, because the position of a field gives its meaning in decode. An
		// empty text gives no parts at all.
		std::vector<std::string> split(const std::string& text, char separator)
		{
			std::vector<std::string> parts;
			std::string part;
			std::stringstream stream(text);
			while (std::getline(stream, part, separator))
			{
				parts.push_back(part);
			}
			// getline reports no empty part after a final separator, so it is added here:
			// "order\t" gives "order" and "", not just "order".
			if (!text.empty() && text.back() == separator)
			{
				parts.push_back("");
			}
			return parts;
		}

		template <class T> std::string joined(const std::vector<T>& values, const char* separator)
		{
			std::stringstream out;
			for (size_t i = 0; i < values.size(); ++i)
			{
				out << (i > 0 ? separator : "") << values[i];
			}
			return out.str();
		}

		// Reads a list written by joined with "|": "100|200|300" gives three numbers. Empty parts
		// are dropped, so an empty field is an empty list and not a single 0.
		std::vector<int> numbers(const std::string& text)
		{
			std::vector<int> result;
			for (const std::string& part : split(text, '|'))
			{
				if (!part.empty())
				{
					result.push_back(std::atoi(part.c_str()));
				}
			}
			return result;
		}

		std::vector<std::string> words(const std::string& text)
		{
			std::vector<std::string> result;
			for (const std::string& part : split(text, '|'))
			{
				if (!part.empty())
				{
					result.push_back(part);
				}
			}
			return result;
		}

		// The order here is the order decodeFacts reads by position, and the count is factsFields;
		// all three change together. Names must hold no tab or line break, and mechanics no "|"
		// either, since nothing is escaped.
		std::string encodeFacts(const driver::LevelFacts& facts)
		{
			std::stringstream out;
			out << facts.name << '\t' << facts.number << '\t' << (facts.bonus ? 1 : 0) << '\t' << facts.length << '\t' << facts.guests
			    << '\t' << joined(facts.thresholds, "|") << '\t' << joined(facts.rewards, "|") << '\t' << joined(facts.mechanics, "|") << '\t'
			    << facts.parties << '\t' << facts.dishes;
			return out.str();
		}

		// Fields from first on: name, number, bonus, length, guests, thresholds, rewards, mechanics, parties, dishes.
		driver::LevelFacts decodeFacts(const std::vector<std::string>& fields, size_t first)
		{
			driver::LevelFacts facts;
			// A field past the end reads as empty text, which turns into 0, false or an empty list
			// instead of reading out of range.
			auto field = [&](size_t i) { return (first + i < fields.size() ? fields[first + i] : std::string()); };
			facts.name = field(0);
			facts.number = std::atoi(field(1).c_str());
			facts.bonus = (field(2) == "1");
			facts.length = std::atoi(field(3).c_str());
			facts.guests = std::atoi(field(4).c_str());
			facts.thresholds = numbers(field(5));
			facts.rewards = numbers(field(6));
			facts.mechanics = words(field(7));
			facts.parties = std::atoi(field(8).c_str());
			facts.dishes = std::atoi(field(9).c_str());
			return facts;
		}

		// How many fields encodeFacts writes; decode uses it to turn away lines that are too
		// short.
		constexpr size_t factsFields = 10;

		// Takes its values by copy because it sorts them; the callers' lists stay in the order of
		// the runs. An even count takes the mean of the two middle values: 3 and 4 give 3.5.
		double median(std::vector<int> values)
		{
			if (values.empty())
			{
				return 0.0;
			}
			std::sort(values.begin(), values.end());
			const size_t n = values.size();
			return (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
		}

		std::string number(double value)
		{
			char text[32];
			// Whole values are printed without a decimal and others with one: 6.0 becomes "6" and
			// 3.5 becomes "3.5".
			std::snprintf(text, sizeof(text), value == (int)value ? "%.0f" : "%.1f", value);
			return text;
		}

		// What the runs of one pace did on one level.
		struct Outcome
		{
			// First attempts, one per run that got there.
			std::vector<int> scores;
			std::vector<int> stars;
			std::vector<int> failures;
			// All attempts of a run summed, one per run.
			std::vector<int> coins;
			std::vector<int> diamonds;
			// The run's totals after its last attempt, one per run.
			std::vector<int> coinsTotal;
			std::vector<int> upgradePrices;
			// First attempts: the task done, the quiet tail in seconds.
			std::vector<int> tasks;
			std::vector<int> quietTails;
			int runs = 0;
		};

		// Gathers one pace's record on a level over all its runs. A run that never played the
		// level still counts in runs but adds to no list, and that difference is how writeTargets
		// notices a level some run did not reach.
		Outcome outcome(const std::vector<Run>& runs, Pace pace, const std::string& level)
		{
			Outcome result;
			for (const Run& run : runs)
			{
				if (run.pace != pace)
				{
					continue;
				}
				++result.runs;
				int coins = 0;
				int diamonds = 0;
				const driver::LevelPlay* last = nullptr;
				for (const driver::LevelPlay& play : run.plays)
				{
					if (play.facts.name != level)
					{
						continue;
					}
					// Later attempts are left out of scores, stars and tasks, so a retry cannot
					// improve them; coins and diamonds below add up over every attempt.
					if (play.attempt == 1)
					{
						result.scores.push_back(play.score);
						result.stars.push_back(play.stars);
						result.failures.push_back(play.failed ? 1 : 0);
						result.tasks.push_back(play.taskDone ? 1 : 0);
						// Adding a half before the cut rounds to the nearest second: 7.6 becomes 8
						// and 7.4 becomes 7.
						result.quietTails.push_back((int)(play.quietTail + 0.5f));
					}
					coins += play.coins;
					diamonds += play.diamonds;
					// Plays are read in their recorded order, so this ends at the last attempt,
					// whose totals already include the earlier ones. The pointer leads into the
					// caller's runs and is used before they can change.
					last = &play;
				}
				if (last != nullptr)
				{
					result.coins.push_back(coins);
					result.diamonds.push_back(diamonds);
					result.coinsTotal.push_back(last->coinsTotal);
					result.upgradePrices.push_back(last->upgradePrices);
				}
			}
			return result;
		}

		// The dash stands for no data, which a 0 would hide. writeTargets compares this text, so
		// its form matters beyond the table.
		std::string fewest(const std::vector<int>& values)
		{
			return values.empty() ? "–" : std::to_string(*std::min_element(values.begin(), values.end()));
		}

		std::string most(const std::vector<int>& values)
		{
			return values.empty() ? "–" : std::to_string(*std::max_element(values.begin(), values.end()));
		}

		std::string middle(const std::vector<int>& values)
		{
			return values.empty() ? "–" : number(median(values));
		}

		std::string levelLabel(const driver::LevelFacts& facts)
		{
			// A level without a positive number gets an empty label.
			if (facts.number <= 0)
			{
				return "";
			}
			std::string label = std::to_string(facts.number);
			// A bonus level is marked by an x before its number: bonus level 3 becomes "x3".
			return (facts.bonus ? label.insert(0, 1, 'x') : label);
		}

		// The order the runs took, the first complete competent run's first; then levels no run reached.
		std::vector<std::string> levelOrder(const std::vector<Run>& runs)
		{
			std::vector<std::string> order;
			std::vector<const Run*> sorted;
			for (const Run& run : runs)
			{
				sorted.push_back(&run);
			}
			// Comparing the two truth values with > puts completed competent runs before all
			// others; the stable sort keeps the given order within both groups.
			std::stable_sort(sorted.begin(), sorted.end(),
			                 [](const Run* a, const Run* b)
			                 { return (a->completed && a->pace == Pace::Competent) > (b->completed && b->pace == Pace::Competent); });
			// Keeps the first place a level was seen in, so later runs only add levels the earlier
			// ones lacked.
			auto add = [&](const std::string& name)
			{
				if (std::find(order.begin(), order.end(), name) == order.end())
				{
					order.push_back(name);
				}
			};
			for (const Run* run : sorted)
			{
				for (const std::string& name : run->order)
				{
					add(name);
				}
			}
			// Needs to follow the loop over played orders, so that levels known only from the
			// facts come last.
			for (const Run* run : sorted)
			{
				for (const driver::LevelFacts& facts : run->facts)
				{
					add(facts.name);
				}
			}
			return order;
		}

		// The facts of a level, with the mechanics its running map showed when a run played it.
		driver::LevelFacts factsOf(const std::vector<Run>& runs, const std::string& level)
		{
			driver::LevelFacts found;
			// Set first so that a level no run describes still has its name, with the other facts
			// at their defaults.
			found.name = level;
			for (const Run& run : runs)
			{
				for (const driver::LevelPlay& play : run.plays)
				{
					if (play.facts.name == level)
					{
						// A play's facts win at once. The plain facts below are only remembered,
						// since a later run may still hold a play of this level.
						return play.facts;
					}
				}
				for (const driver::LevelFacts& facts : run.facts)
				{
					if (facts.name == level)
					{
						found = facts;
					}
				}
			}
			return found;
		}

		bool unreachable(const std::vector<Run>& runs, const std::string& level)
		{
			// One run listing the level is enough to treat it as unreachable for the whole report.
			for (const Run& run : runs)
			{
				if (std::find(run.unreachable.begin(), run.unreachable.end(), level) != run.unreachable.end())
				{
					return true;
				}
			}
			return false;
		}

		const Run* firstRun(const std::vector<Run>& runs, Pace pace)
		{
			for (const Run& run : runs)
			{
				if (run.pace == pace)
				{
					return &run;
				}
			}
			return nullptr;
		}

		// What a level pays a player with two stars on average: two marks of a regular level, the one mark
		// of a bonus level.
		int twoStarCoins(const driver::LevelFacts& facts)
		{
			// With rewards 10, 20 and 30 for three marks this pays 10 + 20 = 30; a single mark
			// pays just its own reward. The loop also stops at the end of a shorter rewards list.
			const size_t marks = std::min(facts.thresholds.size(), (size_t)2);
			int coins = 0;
			for (size_t i = 0; i < marks && i < facts.rewards.size(); ++i)
			{
				coins += facts.rewards[i];
			}
			return coins;
		}

		// The restaurant of a level: its name without the level's number ("bertin_restaurant").
		std::string restaurantOf(const std::string& level)
		{
			// Cuts at the last underscore, so underscores inside the restaurant's name survive. A
			// name without any is its own restaurant.
			const size_t end = level.rfind('_');
			return (end == std::string::npos ? level : level.substr(0, end));
		}

		bool hasTask(const driver::LevelFacts& facts)
		{
			// Only a mechanic that begins with "task: " counts; the words elsewhere in its text do
			// not.
			return std::any_of(facts.mechanics.begin(), facts.mechanics.end(),
			                   [](const std::string& each) { return each.rfind("task: ", 0) == 0; });
		}

		// One mark a run's first try, in the runs' order: done or not.
		std::string taskCell(const std::vector<int>& done)
		{
			if (done.empty())
			{
				return "–";
			}
			std::string cell;
			for (size_t i = 0; i < done.size(); ++i)
			{
				// A run that never reached the level has no mark here, so there may be fewer marks
				// than runs. Done, missed, done reads "✓ ✗ ✓".
				cell += (i > 0 ? " " : "") + std::string(done[i] != 0 ? "✓" : "✗");
			}
			return cell;
		}

		Marks marksOf(const std::vector<Run>& runs, const std::string& level)
		{
			const driver::LevelFacts facts = factsOf(runs, level);
			Marks marks;
			marks.level = level;
			marks.number = facts.number;
			marks.bonus = facts.bonus;
			marks.thresholds = facts.thresholds;
			marks.parties = facts.parties;
			marks.task = hasTask(facts);
			// Only competent runs are asked, since the task flag in flags judges that player
			// alone.
			for (int done : outcome(runs, Pace::Competent, level).tasks)
			{
				marks.competentDone.push_back(done != 0);
			}
			return marks;
		}

		// The result runs parallel to order: writeTable reads marks and order with the same index.
		std::vector<Marks> marksOf(const std::vector<Run>& runs, const std::vector<std::string>& order)
		{
			std::vector<Marks> result;
			for (const std::string& level : order)
			{
				result.push_back(marksOf(runs, level));
			}
			return result;
		}

		std::string perPartyCell(const Marks& marks)
		{
			// Without paying parties there is nothing to divide by.
			if (marks.parties <= 0)
			{
				return "–";
			}
			std::vector<std::string> cells;
			for (int threshold : marks.thresholds)
			{
				// Rounded to one decimal: a mark of 500 over 12 parties is 41.67 and prints as
				// 41.7.
				cells.push_back(number(std::round(10.0 * threshold / marks.parties) / 10.0));
			}
			return joined(cells, " / ");
		}

		std::string gapsCell(const std::vector<int>& thresholds)
		{
			std::vector<std::string> cells;
			for (double gap : gaps(thresholds))
			{
				cells.push_back(number(std::round(gap)));
			}
			// A level with fewer than two marks has no gap and gets a dash.
			return cells.empty() ? "–" : joined(cells, " / ");
		}

		std::string dishesCell(const driver::LevelFacts& facts)
		{
			// Sixty seconds times ten before rounding and divided by ten after it keeps one
			// decimal: 40 dishes in 180 s give 133.3, then 133, then 13.3 a minute.
			return facts.length > 0 ? number(std::round(600.0 * facts.dishes / facts.length) / 10.0) : "–";
		}

		void writeTable(std::stringstream& out, const std::vector<Run>& runs, const std::vector<std::string>& order)
		{
			// Header, separator line and each row must keep the same number and order of columns;
			// a column added to one has to be added to all three.
			out << "| # | level | length s | guests | parties | thresholds | marks per party | gaps % | dishes / min | quiet tail s "
			       "| competent best / median | slow median | stars competent / slow | task competent / slow | coins | diamonds "
			       "| coins so far competent / slow | coins so far at two stars | upgrades so far | bought before (competent) | mechanics "
			       "| flags |\n";
			out << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
			// Purchases are taken from this one run, because lists from several runs could differ
			// and would not add up to one player's shopping.
			const Run* shopper = firstRun(runs, Pace::Competent);
			const std::vector<Marks> marks = marksOf(runs, order);
			int twoStars = 0;
			for (size_t index = 0; index < order.size(); ++index)
			{
				const std::string& level = order[index];
				const driver::LevelFacts facts = factsOf(runs, level);
				const Outcome competent = outcome(runs, Pace::Competent, level);
				const Outcome slow = outcome(runs, Pace::Slow, level);
				std::string bought;
				// With no competent run an empty list stands in, so the column stays blank. The
				// list lives as long as the loop, and the text is copied out of it.
				for (const driver::LevelPlay& play : (shopper != nullptr ? shopper->plays : std::vector<driver::LevelPlay>()))
				{
					if (play.facts.name == level && play.attempt == 1)
					{
						bought = joined(play.bought, ", ");
					}
				}
				const bool lost = unreachable(runs, level);
				const std::string name = (lost ? level + " (unreachable)" : level);
				// A running sum down the table that includes the current row. Unreachable levels
				// add nothing and show a dash, so the next reachable row goes on from the same
				// sum.
				twoStars += (lost ? 0 : twoStarCoins(facts));
				// The fewest stars of any run that played the level, not an average, so one weak
				// run is enough to show.
				const std::string stars =
				    fewest(competent.stars) + " / " + fewest(slow.stars) + " of " + std::to_string(facts.thresholds.size());
				const std::string task =
				    (marks[index].task ? taskCell(competent.tasks) + " / " + taskCell(slow.tasks) : std::string("no task"));
				// Thresholds, scores and stars come as text made by the cell helpers, so a level
				// nobody played prints dashes instead of zeros in those statistics.
				out << "| " << levelLabel(facts) << " | " << name << " | " << facts.length << " | " << facts.guests << " | " << facts.parties
				    << " | " << joined(facts.thresholds, " / ") << " | " << perPartyCell(marks[index]) << " | " << gapsCell(facts.thresholds)
				    << " | " << dishesCell(facts) << " | " << middle(competent.quietTails) << " | " << most(competent.scores) << " / "
				    << middle(competent.scores) << " | " << middle(slow.scores) << " | " << stars << " | " << task << " | "
				    << middle(competent.coins) << " | " << middle(competent.diamonds) << " | " << fewest(competent.coinsTotal) << " / "
				    << fewest(slow.coinsTotal) << " | " << (lost ? std::string("–") : std::to_string(twoStars)) << " | "
				    << most(competent.upgradePrices) << " | " << bought << " | " << joined(facts.mechanics, ", ") << " | "
				    << joined(flags(marks, index), "; ") << " |\n";
			}
		}

		void writeFlags(std::stringstream& out, const std::vector<Run>& runs, const std::vector<std::string>& order)
		{
			// flags compares a level with the others of its restaurant, so it needs the marks of
			// all levels and not just its own.
			const std::vector<Marks> marks = marksOf(runs, order);
			std::vector<std::string> lines;
			for (size_t index = 0; index < marks.size(); ++index)
			{
				for (const std::string& flag : flags(marks, index))
				{
					lines.push_back("- " + marks[index].level + ": " + flag);
				}
			}
			out << "\n## Flags\n\n" << (lines.empty() ? std::string("None raised.") : joined(lines, "\n")) << "\n";
		}

		void writeTargets(std::stringstream& out, const std::vector<Run>& runs, const std::vector<std::string>& order)
		{
			std::vector<std::string> shortCompetent;
			std::vector<std::string> shortSlow;
			int lastPrices = 0;
			// Stays -1 in the report when no run of that pace recorded a total, which sets it
			// apart from a player who earned 0.
			int competentCoins = -1;
			int slowCoins = -1;
			std::vector<std::string> lost;
			// Per restaurant, in the order they come: the coins a two-star player earns in it and the prices of
			// its own shop's upgrade levels. A restaurant's last bonus level may come after the next one's first
			// level (and its shop): both are counted by the restaurant they belong to, and summed over it and
			// the restaurants before it.
			struct Restaurant
			{
				std::string name;
				int earned = 0;
				int prices = 0;
			};
			std::vector<Restaurant> restaurants;
			// Finds the restaurant or appends it, which keeps the restaurants in the order they
			// are first met. The returned iterator is to be used at once: a later append may move
			// the list and leave it dangling.
			auto restaurantNamed = [&](const std::string& name)
			{
				auto found =
				    std::find_if(restaurants.begin(), restaurants.end(), [&](const Restaurant& each) { return each.name == name; });
				if (found == restaurants.end())
				{
					restaurants.push_back({name, 0, 0});
					found = restaurants.end() - 1;
				}
				return found;
			};
			for (const std::string& level : order)
			{
				if (unreachable(runs, level))
				{
					lost.push_back(level);
					// An unreachable level goes only into its own list; it neither counts as
					// missed nor adds coins.
					continue;
				}
				const driver::LevelFacts facts = factsOf(runs, level);
				restaurantNamed(restaurantOf(level))->earned += twoStarCoins(facts);
				const Outcome competent = outcome(runs, Pace::Competent, level);
				const Outcome slow = outcome(runs, Pace::Slow, level);
				const int top = (int)facts.thresholds.size();
				// Missed means that some competent run never got here or that the worst first try
				// lacks a star. With 3 runs of which 2 arrived, the level is listed even if both
				// took every star.
				if (competent.runs > 0 &&
				    (competent.stars.size() < (size_t)competent.runs || fewest(competent.stars) != std::to_string(top)))
				{
					shortCompetent.push_back(level + " (" + fewest(competent.stars) + " of " + std::to_string(top) + ")");
				}
				// One star in each run is enough for this player, so only a worst result of 0 or a
				// run that never arrived lists the level.
				if (slow.runs > 0 && (slow.stars.size() < (size_t)slow.runs || fewest(slow.stars) == "0" || fewest(slow.stars) == "–"))
				{
					shortSlow.push_back(level + " (" + fewest(slow.stars) + ")");
				}
				if (!competent.upgradePrices.empty())
				{
					// The greatest price sum seen on any level so far, so the order of the levels
					// does not affect it.
					lastPrices = std::max(lastPrices, *std::max_element(competent.upgradePrices.begin(), competent.upgradePrices.end()));
				}
				if (!competent.coinsTotal.empty())
				{
					// Overwritten level by level, so what remains is the fewest total on the last
					// level in order that a competent run played.
					competentCoins = *std::min_element(competent.coinsTotal.begin(), competent.coinsTotal.end());
				}
				if (!slow.coinsTotal.empty())
				{
					slowCoins = *std::min_element(slow.coinsTotal.begin(), slow.coinsTotal.end());
				}
			}
			out << "\n## Targets\n\n";
			out << "- Competent player, every threshold of every level on the first try: "
			    << (shortCompetent.empty() ? "reached" : "missed on " + joined(shortCompetent, ", ")) << "\n";
			out << "- Slow player (half the clicks), at least one star everywhere: "
			    << (shortSlow.empty() ? "reached" : "missed on " + joined(shortSlow, ", ")) << "\n";
			out << "- Coins earned by the end (fewest of the runs): competent " << competentCoins << ", slow " << slowCoins
			    << "; every upgrade level the shops offered costs " << lastPrices << "\n";
			// The shops are opened before a level of their restaurant: what a play's record adds to the prices
			// offered so far is its restaurant's (the most any competent run saw).
			for (const Run& run : runs)
			{
				if (run.pace != Pace::Competent)
				{
					continue;
				}
				// Kept per run, because the recorded prices grow along one run's plays and must
				// not be mixed with another's.
				std::map<std::string, int> own;
				int before = 0;
				for (const driver::LevelPlay& play : run.plays)
				{
					// Only the rise over the highest sum so far is credited. Sums of 100, 100 and
					// 250 on two levels of one restaurant and the first of the next give the first
					// 100 and the second 150.
					own[restaurantOf(play.facts.name)] += std::max(0, play.upgradePrices - before);
					before = std::max(before, play.upgradePrices);
				}
				for (const auto& [name, prices] : own)
				{
					auto restaurant = restaurantNamed(name);
					// The largest value of any run is taken, not a sum, since every run meets the
					// same shops again.
					restaurant->prices = std::max(restaurant->prices, prices);
				}
			}
			int coins = 0;
			int prices = 0;
			for (const Restaurant& restaurant : restaurants)
			{
				// Both sums carry over from one restaurant to the next, so each line shows what
				// the player holds and could have spent up to there.
				coins += restaurant.earned;
				prices += restaurant.prices;
				out << "- Two stars on average, by the end of " << restaurant.name << ": " << coins << " coins so far (" << restaurant.earned
				    << " earned there); every upgrade level offered so far costs " << prices << "\n";
			}
			if (!lost.empty())
			{
				out << "- Levels no unlock reaches (never played): " << joined(lost, ", ") << "\n";
			}
		}

		void writeRuns(std::stringstream& out, const std::vector<Run>& runs)
		{
			out << "\n## Runs\n\n";
			for (const Run& run : runs)
			{
				int diamonds = 0;
				int spent = 0;
				std::vector<std::string> bought;
				// Diamonds, spending and purchases cover every play of the run, repeated attempts
				// included.
				for (const driver::LevelPlay& play : run.plays)
				{
					diamonds += play.diamonds;
					spent += play.spent;
					bought.insert(bought.end(), play.bought.begin(), play.bought.end());
				}
				// The failure text is printed only for a run that did not complete.
				out << "- " << paceName(run.pace) << ", seed " << run.seed << ": "
				    << (run.completed ? "to the end" : "stopped: " + run.failure) << "; " << run.plays.size() << " plays, " << diamonds
				    << " diamonds, " << spent << " coins spent on " << (bought.empty() ? std::string("nothing") : joined(bought, ", "))
				    << "\n";
			}
		}
	} // namespace

	double topPerParty(const Marks& marks)
	{
		// Takes the last threshold as the top mark, so the marks must be in rising order: 600 over
		// 12 parties gives 50. A 0 means there is no figure, and flags passes over such levels.
		return (marks.parties > 0 && !marks.thresholds.empty() ? (double)marks.thresholds.back() / marks.parties : 0.0);
	}

	// Gives one value fewer than there are marks, each in percent of the lower one: 100, 120 and
	// 150 give 20 and 25. A lower mark of 0 or less gives 0 instead of a division by zero.
	std::vector<double> gaps(const std::vector<int>& thresholds)
	{
		std::vector<double> result;
		for (size_t i = 1; i < thresholds.size(); ++i)
		{
			result.push_back(thresholds[i - 1] > 0 ? 100.0 * (thresholds[i] - thresholds[i - 1]) / thresholds[i - 1] : 0.0);
		}
		return result;
	}

	// Judges one level against the rest of the list and returns a sentence for each finding, in a
	// fixed order: top mark, gaps, task. An index past the end raises nothing.
	std::vector<std::string> flags(const std::vector<Marks>& levels, size_t index)
	{
		std::vector<std::string> raised;
		if (index >= levels.size())
		{
			return raised;
		}
		const Marks& marks = levels[index];
		const double top = topPerParty(marks);
		std::vector<double> earlier;
		for (const Marks& other : levels)
		{
			// Earlier means a smaller level number, not an earlier place in the list, so the order
			// of the runs does not matter. Regular and bonus levels are kept apart, and levels
			// without a figure would pull the median down.
			if (restaurantOf(other.level) == restaurantOf(marks.level) && other.bonus == marks.bonus && other.number < marks.number &&
			    topPerParty(other) > 0.0)
			{
				earlier.push_back(topPerParty(other));
			}
		}
		// The first level of its kind in a restaurant has nothing to be compared with and cannot
		// be flagged for its top mark.
		if (top > 0.0 && !earlier.empty())
		{
			std::sort(earlier.begin(), earlier.end());
			const size_t n = earlier.size();
			const double middle = (n % 2 == 1 ? earlier[n / 2] : (earlier[n / 2 - 1] + earlier[n / 2]) / 2.0);
			// markFall is the share a mark may fall below the median. The sentence below and the
			// report's introduction both say "a third" in words, so they have to change with it.
			if (top < middle * (1.0 - markFall))
			{
				raised.push_back("top mark " + number(std::round(top)) + " a party, more than a third below the earlier " +
				                 (marks.bonus ? "bonus" : "regular") + " levels' " + number(std::round(middle)));
			}
		}
		const std::vector<double> between = gaps(marks.thresholds);
		for (size_t i = 0; i < between.size(); ++i)
		{
			// leastGap is a fraction while the gaps are percentages, hence the factor. Gap i lies
			// between marks i and i + 1, so both indexes stay within the thresholds. The report's
			// introduction states this limit as a number too.
			if (between[i] < leastGap * 100.0)
			{
				raised.push_back("marks " + std::to_string(marks.thresholds[i]) + " and " + std::to_string(marks.thresholds[i + 1]) + " " +
				                 number(std::round(between[i])) + " % apart");
			}
		}
		// Counts the runs that missed. A run that never played the level has no entry, so it is
		// neither in this count nor in the total named below.
		const long missed = std::count(marks.competentDone.begin(), marks.competentDone.end(), false);
		if (marks.task && missed > 0)
		{
			raised.push_back("task missed by the competent player in " + std::to_string(missed) + " of " +
			                 std::to_string(marks.competentDone.size()) + " runs");
		}
		return raised;
	}

	const char* paceName(Pace pace)
	{
		// These words are also the text form of a pace: decode compares with "slow", and any other
		// word reads back as competent.
		return (pace == Pace::Slow ? "slow" : "competent");
	}

	// Writes one record a line, the first field naming its kind. decode reads the fields by
	// position, so a new one has to be added on both sides and in the length check there.
	std::string encode(const Run& run)
	{
		std::stringstream out;
		out << "run\t" << paceName(run.pace) << '\t' << run.seed << '\n';
		out << "order\t" << joined(run.order, "\t") << '\n';
		out << "unreachable\t" << joined(run.unreachable, "\t") << '\n';
		for (const driver::LevelFacts& facts : run.facts)
		{
			out << "facts\t" << encodeFacts(facts) << '\n';
		}
		for (const driver::LevelPlay& play : run.plays)
		{
			// Fifteen values follow the word "play", which puts the first of the level's facts at
			// field 16.
			out << "play\t" << play.attempt << '\t' << play.score << '\t' << play.stars << '\t' << (play.failed ? 1 : 0) << '\t'
			    << (play.taskDone ? 1 : 0) << '\t' << play.coins << '\t' << play.diamonds << '\t' << play.coinsTotal << '\t'
			    << play.upgradePrices << '\t' << play.spent << '\t' << play.clicks << '\t' << play.refused << '\t' << play.seconds << '\t'
			    << joined(play.bought, "|") << '\t' << play.quietTail << '\t' << encodeFacts(play.facts) << '\n';
		}
		// Written last, so a text cut short lacks it and the run keeps the completed value it had
		// before decoding.
		out << "end\t" << (run.completed ? 1 : 0) << '\t' << run.failure << '\n';
		return out.str();
	}

	// Fills the given run and returns true only if a "run" line was found, so an empty or missing
	// result file gives false. Facts and plays are appended, so the run should be fresh. Lines of
	// another kind or with too few fields are skipped.
	bool decode(const std::string& text, Run& run)
	{
		bool found = false;
		std::stringstream stream(text);
		std::string line;
		while (std::getline(stream, line))
		{
			const std::vector<std::string> fields = split(line, '\t');
			if (fields.empty())
			{
				continue;
			}
			const std::string& kind = fields[0];
			if (kind == "run" && fields.size() >= 3)
			{
				found = true;
				run.pace = (fields[1] == "slow" ? Pace::Slow : Pace::Competent);
				run.seed = (unsigned int)std::atoi(fields[2].c_str());
			}
			else if (kind == "order" || kind == "unreachable")
			{
				std::vector<std::string>& names = (kind == "order" ? run.order : run.unreachable);
				// The kind in field 0 is left out. An empty list was written as "order\t" and
				// comes back with one empty name, which the erase removes.
				names.assign(fields.begin() + 1, fields.end());
				names.erase(std::remove(names.begin(), names.end(), ""), names.end());
			}
			else if (kind == "facts" && fields.size() >= 1 + factsFields)
			{
				run.facts.push_back(decodeFacts(fields, 1));
			}
			else if (kind == "play" && fields.size() >= 16 + factsFields)
			{
				driver::LevelPlay play;
				play.attempt = std::atoi(fields[1].c_str());
				play.score = std::atoi(fields[2].c_str());
				play.stars = std::atoi(fields[3].c_str());
				play.failed = (fields[4] == "1");
				play.taskDone = (fields[5] == "1");
				play.coins = std::atoi(fields[6].c_str());
				play.diamonds = std::atoi(fields[7].c_str());
				play.coinsTotal = std::atoi(fields[8].c_str());
				play.upgradePrices = std::atoi(fields[9].c_str());
				play.spent = std::atoi(fields[10].c_str());
				play.clicks = std::atoi(fields[11].c_str());
				play.refused = std::atoi(fields[12].c_str());
				play.seconds = (float)std::atof(fields[13].c_str());
				play.bought = words(fields[14]);
				play.quietTail = (float)std::atof(fields[15].c_str());
				play.facts = decodeFacts(fields, 16);
				run.plays.push_back(play);
			}
			else if (kind == "end" && fields.size() >= 2)
			{
				run.completed = (fields[1] == "1");
				// A completed run has an empty text here, which split still returns as a third
				// field.
				run.failure = (fields.size() >= 3 ? fields[2] : "");
			}
		}
		return found;
	}

	std::string report(const std::vector<Run>& runs)
	{
		std::stringstream out;
		int competent = 0;
		for (const Run& run : runs)
		{
			competent += (run.pace == Pace::Competent ? 1 : 0);
		}
		out << "# Balance of the pack\n\n";
		// Every run that is not competent is counted as slow, which holds as long as there are two
		// paces.
		out << "The restaurant played to its end by the model: " << competent << " competent and " << runs.size() - competent
		    << " slow runs (fixed seeds), each from a new profile (one restaurant alone: from a player who has finished the ones "
		       "before it), buying the cheapest affordable upgrade level in each shop. Scores, stars and tasks are of the first "
		       "try (the task one mark a run, by seed); coins and diamonds of every try.\n\n"
		       "Parties are those who come in and pay (a group is one); marks per party divide each mark by them; gaps are "
		       "between one mark and the next, percent of the lower. Dishes per minute: what the parties order over the day's "
		       "length. Quiet tail: seconds at the end of the day with no guest waiting and none still to come (the competent "
		       "runs' median). A level is flagged when its top mark per party falls more than a third below the median of its "
		       "restaurant's earlier levels of its kind (regular with regular, bonus with bonus), when two of its marks are "
		       "less than 15 % apart, or when a competent run missed its task.\n\n";
		// Worked out once and shared, so the table, the flags and the targets list the levels in
		// the same order, and the running sums of table and targets follow the same path.
		const std::vector<std::string> order = levelOrder(runs);
		writeTable(out, runs, order);
		writeFlags(out, runs, order);
		writeTargets(out, runs, order);
		writeRuns(out, runs);
		return out.str();
	}
} // namespace balance
