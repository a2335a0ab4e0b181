#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "Shell/Global.h"
#include "support/ChildRun.h"
#include "support/GameDriver.h"
#include "support/SaveWatch.h"
#include "shell/support/PlayerFiles.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Object.h"

// kill -9 at each moment the game saves a player's progress, many times over (OLVENA_KILLS a moment, a few
// by default), the game started again at once after each kill: no start is refused, the profile is the one
// from before the moment or after it, and nothing is kept aside as damaged. Half of the kills land at a
// chosen step of the save (the child waits there), half at a random instant once the save has begun.
namespace
{
	namespace fs = std::filesystem;

	const char* const okDialog = "menu/dialog/ok";

	// A player who solved the first level and plays it again: no lesson, the autosave every 15 s.
	const std::map<std::string, std::string> playerAtLevelOne = {{"Difficulty", "Normal"},
	                                                            {"LevelsScores", "bertin_restaurant_1\t470"},
	                                                            {"LevelsSolved", "bertin_restaurant_1"},
	                                                            {"LevelsStars", "bertin_restaurant_1\t3"},
	                                                            {"LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2"}};

	struct Moment
	{
		std::string name;
		// The files of the per-user folder before the start, and the profile keys the moment changes.
		bool cheatProfile = true;
		std::vector<std::string> keys;
		// Where the child goes before the moment, and the moment itself.
		std::function<std::vector<driver::Step>()> before;
		std::function<std::vector<driver::Step>()> action;
	};

	std::vector<driver::Step> joined(std::initializer_list<std::vector<driver::Step>> parts)
	{
		std::vector<driver::Step> steps;
		for (const std::vector<driver::Step>& part : parts)
		{
			steps.insert(steps.end(), part.begin(), part.end());
		}
		return steps;
	}

	const std::vector<Moment> moments = {
	    {"SettingsChange", true, {"MusicVolume"}, [] { return savewatch::toSettings(); }, [] { return savewatch::settingsChange(); }},
	    {"LevelsEnd",
	     true,
	     {"Currency", "LevelsSolved", "LevelsUnlocked"},
	     [] { return joined({savewatch::toSettings(), savewatch::settingsToLevel()}); },
	     [] { return savewatch::levelEnd(); }},
	    {"ShopPurchase",
	     true,
	     {"Currency"},
	     [] { return joined({savewatch::toSettings(), savewatch::settingsToLevel(), savewatch::levelEnd(), savewatch::resultsToShop()}); },
	     [] { return savewatch::purchase(); }},
	    // Two autosaves of the level, at 15 s and 30 s of its time ("M" between them): the level is taken up
	    // from the last whole one.
	    {"MidLevelAutosave",
	     false,
	     {"resumed"},
	     [] { return std::vector<driver::Step>{{"into the first level through the shop", play::startLevelThroughShop}}; },
	     [] { return std::vector<driver::Step>{driver::frames(22 * 60), savewatch::mark("M"), driver::frames(10 * 60)}; }}};

	int killsPerMoment()
	{
		const char* value = std::getenv("OLVENA_KILLS");
		return (value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : 3);
	}

	std::string userFolderOf()
	{
		std::string folder = System::Global::makeUserFolderPath().c_str();
		while (!folder.empty() && folder.back() == '/')
		{
			folder.pop_back();
		}
		return folder;
	}

	// How one run of the moment was ended.
	struct KillPlan
	{
		// Wait at every save step and kill at this one (1 = the first after the moment began); 0: race.
		int atStep = 0;
		// Race: kill this long after the first save step came, the child running on.
		int delayMicroseconds = 0;
		// Kill only after the moment ended (the first run, which learns what the moment writes).
		bool afterEnd = false;
	};

	// What the parent saw of one run.
	struct RunSeen
	{
		std::string before;
		int steps = 0;
		bool ended = false;
		bool midway = false;
		bool failed = false;
		std::string stepKilledAt;
	};

	class Loop
	{
	public:
		Loop(driver::GameDriver& game, const Moment& moment) : game(game), moment(moment), folder(userFolderOf()) {}

		// The per-user folder as the moment starts from.
		void plant()
		{
			fs::remove_all(this->folder);
			if (this->moment.cheatProfile)
			{
				fs::create_directories(this->folder);
				shell::writeBytes(this->folder + "/profile.cfg", savewatch::cheatProfile);
				shell::writeBytes(this->folder + "/profile.cfg.crc", shell::crcCompanion(savewatch::cheatProfile));
			}
			else
			{
				play::plantProfile(this->game, "Mira", playerAtLevelOne);
			}
		}

		// A child plays to the moment and is killed as planned; the parent reads the profile as the kill
		// left it.
		RunSeen runAndKill(const KillPlan& plan)
		{
			RunSeen seen;
			int reports[2];
			int replies[2];
			if (::pipe(reports) != 0 || ::pipe(replies) != 0)
			{
				ADD_FAILURE() << "no pipe";
				seen.failed = true;
				return seen;
			}
			// The first run waits at each step too, so that the profile read at "A" is the one from before.
		const bool holding = (plan.atStep > 0 || plan.afterEnd);
			const pid_t child = ::fork();
			if (child == 0)
			{
				::close(reports[0]);
				::close(replies[1]);
				savewatch::attachChild(reports[1], replies[0], holding, "");
				std::vector<driver::Step> road = this->moment.before();
				road.push_back(savewatch::mark("A"));
				for (const driver::Step& step : this->moment.action())
				{
					road.push_back(step);
				}
				road.push_back(savewatch::mark("E"));
				if (this->moment.cheatProfile)
				{
					road.insert(road.begin(), driver::Step{"start", [](driver::GameDriver& game) { return game.start(); }});
				}
				bool played = driver::play(this->game, road);
				savewatch::tell(played ? "Q" : "F");
				if (played)
				{
					// Stays until the parent kills it, as a game that plays on.
					char go = 0;
					(void)!::read(replies[0], &go, 1);
				}
				std::_Exit(played ? 0 : 1);
			}
			::close(reports[1]);
			::close(replies[0]);
			bool armed = false;
			bool killed = false;
			std::string buffer;
			while (!killed)
			{
				struct pollfd ready = {reports[0], POLLIN, 0};
				if (::poll(&ready, 1, 600 * 1000) != 1)
				{
					ADD_FAILURE() << "the child went quiet";
					break;
				}
				char bytes[512];
				ssize_t count = ::read(reports[0], bytes, sizeof(bytes));
				if (count <= 0)
				{
					break;
				}
				buffer.append(bytes, (size_t)count);
				for (size_t end = buffer.find('\n'); end != std::string::npos && !killed; end = buffer.find('\n'))
				{
					const std::string line = buffer.substr(0, end);
					buffer.erase(0, end + 1);
					if (line == "M")
					{
						seen.midway = true;
						continue;
					}
					if (line == "A")
					{
						armed = true;
						if (holding)
						{
							// A child that runs on may be saving while this reads.
							seen.before = savewatch::readableProfile(this->folder, this->scratch());
						}
						continue;
					}
					if (line == "E" || line == "Q" || line == "F")
					{
						seen.ended = seen.ended || (line == "E");
						seen.failed = seen.failed || (line == "F");
						if (line != "E")
						{
							::kill(child, SIGKILL);
							killed = true;
						}
						continue;
					}
					const bool step = (line.rfind("S ", 0) == 0);
					if (step && armed && !plan.afterEnd)
					{
						++seen.steps;
						if (holding && seen.steps == plan.atStep)
						{
							seen.stepKilledAt = line.substr(2);
							::kill(child, SIGKILL);
							killed = true;
							break;
						}
						if (!holding)
						{
							seen.stepKilledAt = "race";
							if (plan.delayMicroseconds > 0)
							{
								::usleep((useconds_t)plan.delayMicroseconds);
							}
							::kill(child, SIGKILL);
							killed = true;
							break;
						}
					}
					else if (step && armed)
					{
						++seen.steps;
					}
					if (step && holding)
					{
						char go = 1;
						(void)!::write(replies[1], &go, 1);
					}
				}
			}
			if (!killed)
			{
				::kill(child, SIGKILL);
			}
			::waitpid(child, nullptr, 0);
			::close(reports[0]);
			::close(replies[1]);
			EXPECT_FALSE(seen.failed) << "the child did not get to its moment";
			return seen;
		}

		// The next start, at once: the lock is taken, the title comes without a dialog, and a level the
		// autosave kept is taken up; the profile's values go back as lines "V <key> <value>".
		driver::ChildReport startAgain()
		{
			return driver::runInChild(
			    [this](driver::ChildChannel& channel)
			    {
				    std::vector<driver::Step> steps;
				    if (this->moment.cheatProfile)
				    {
					    steps = {{"start", [](driver::GameDriver& game) { return game.start(); }},
					             driver::scene("Scene::Title", 1800),
					             driver::frames(60),
					             driver::check("no dialog at the start", [](driver::GameDriver&) { return !dialogVisible(); })};
				    }
				    else
				    {
					    // Through the title to the map, and the level taken up from its autosave when there is one.
					    steps = {{"the saved level taken up", resumeLevel}};
				    }
				    if (!driver::play(this->game, steps))
				    {
					    return;
				    }
				    if (!this->moment.cheatProfile)
				    {
					    channel.send("V resumed " + resumedAt);
				    }
				    else
				    {
					    // The running game's own profile, as it loaded it.
					    for (const std::string& key : this->moment.keys)
					    {
						    const std::string value = ludra::profile->get(key.c_str()).c_str();
						    channel.send("V " + key + " " + (value.empty() ? "<missing>" : value));
					    }
				    }
				    EXPECT_EQ(0, this->game.quitThroughOverlay(1800));
			    });
		}

		// Files kept aside as damaged anywhere below the per-user folder.
		std::vector<std::string> keptAside() const
		{
			std::vector<std::string> found;
			if (!fs::exists(this->folder))
			{
				return found;
			}
			for (const fs::directory_entry& entry : fs::recursive_directory_iterator(this->folder))
			{
				if (entry.path().extension() == ".bad")
				{
					found.push_back(entry.path().string());
				}
			}
			return found;
		}

		// The per-user folder's files and their sizes, for a failure's message.
		std::string listing() const
		{
			std::string text;
			for (const fs::directory_entry& entry : fs::recursive_directory_iterator(this->folder))
			{
				text += "\n  " + entry.path().lexically_relative(this->folder).string() +
				        (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : std::string(" (folder)"));
			}
			return text;
		}

		std::string scratch() const { return this->game.runtimeFolder() + "/inspected"; }
		const std::string& userFolder() const { return this->folder; }

	private:
		driver::GameDriver& game;
		const Moment& moment;
		std::string folder;

		static bool dialogVisible()
		{
			vantor::menu::Dialog* dialog = (vantor::sceneManager != nullptr ? vantor::sceneManager->findDialog(okDialog) : nullptr);
			return (dialog != nullptr && dialog->isVisible());
		}

		// The level time the saved level was taken up at ("0" from the level's start, "15", "30"); "new" when
		// nothing was saved.
		static inline std::string resumedAt = "new";

		static bool resumeLevel(driver::GameDriver& game)
		{
			if (!play::reachLevelMap(game) || dialogVisible() || !play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"))
			{
				return false;
			}
			if (!game.waitUntil([&] { return shown(game, "button_play"); }, "the start panel", 300))
			{
				return false;
			}
			if (!shown(game, "button_start_over"))
			{
				// Killed before the first autosave was whole: the level starts afresh.
				resumedAt = "new";
				return true;
			}
			if (!play::clickStep(game, "menu/play_level", "button_play") || !game.waitForScene("Scene::Game"))
			{
				return false;
			}
			resumedAt = std::to_string(std::lround(kelda::currentGameState()->time / 15.0f) * 15);
			game.step(60);
			return !dialogVisible();
		}

		static bool shown(driver::GameDriver& game, const std::string& name)
		{
			vessaui::Object* object = game.findObject("menu/play_level", name);
			return object != nullptr && object->isDerivedVisible();
		}
	};

	// A key the profile writes empty reads as a missing one.
	std::string shown(const std::string& value)
	{
		return (value.empty() ? "<missing>" : value);
	}

	std::string valuesOf(const std::string& profile, const std::vector<std::string>& keys)
	{
		std::string values;
		for (const std::string& key : keys)
		{
			values += key + "=" + shown(savewatch::valueIn(profile, key)) + " ";
		}
		return values;
	}

	void PrintTo(const Moment& moment, std::ostream* out)
	{
		*out << moment.name;
	}

	class KillLoopTest : public testing::TestWithParam<Moment>
	{
	};
} // namespace

TEST_P(KillLoopTest, EveryKillLeavesTheProgressFromBeforeOrAfterAndTheNextStartRuns)
{
	const Moment& moment = GetParam();
	driver::Options options;
	// Nobody looks at these frames: the software rasteriser would be most of their time.
	options.drawing = false;
	driver::GameDriver game(options);
	Loop loop(game, moment);
	const int kills = killsPerMoment();
	const auto began = std::chrono::steady_clock::now();
	int refused = 0;
	// One run of the moment killed as planned, then the next start at once: what that start found.
	auto killAndStartAgain = [&](const KillPlan& plan, RunSeen& seen)
	{
		loop.plant();
		seen = loop.runAndKill(plan);
		const std::string found = savewatch::readableProfile(loop.userFolder(), loop.scratch());
		EXPECT_NE(found, savewatch::damagedProfile) << "killed at " << seen.stepKilledAt << ", the folder: " << loop.listing();
		driver::ChildReport next = loop.startAgain();
		refused += std::any_of(next.failures.begin(), next.failures.end(),
		                       [](const std::string& failure) { return failure.find("another instance holds the lock") != std::string::npos; });
		EXPECT_TRUE(next.passed()) << next.ending() << (next.failures.empty() ? "" : next.failures[0]);
		EXPECT_EQ(std::vector<std::string>{}, loop.keptAside());
		std::string values;
		for (const std::string& key : moment.keys)
		{
			const std::string value = next.last("V " + key);
			if (moment.cheatProfile)
			{
				EXPECT_EQ(shown(savewatch::valueIn(found, key)), value) << key << ": the start read another profile than the files hold";
			}
			values += key + "=" + value + " ";
		}
		return values;
	};

	// The first run ends the moment before its kill: what the moment writes, and its save steps.
	RunSeen learned;
	const std::string after = killAndStartAgain(KillPlan{0, 0, true}, learned);
	ASSERT_TRUE(learned.ended) << "the first run did not get through its moment";
	ASSERT_GT(learned.steps, 0) << "the moment saved nothing";
	// The level's start saves it at 0 s, before the moment.
	const std::string before = (moment.cheatProfile ? valuesOf(learned.before, moment.keys) : "resumed=0 ");
	ASSERT_NE(before, after) << "the moment changed nothing the test looks at";

	std::mt19937 random(7);
	std::map<std::string, int> killedAt;
	std::map<std::string, int> found;
	for (int kill = 0; kill < kills && !HasFailure(); ++kill)
	{
		SCOPED_TRACE("kill " + std::to_string(kill + 1));
		KillPlan plan;
		if (kill % 2 == 0)
		{
			plan.atStep = 1 + (kill / 2) % learned.steps;
		}
		else
		{
			plan.delayMicroseconds = std::uniform_int_distribution<int>(0, 4000)(random);
		}
		RunSeen seen;
		const std::string values = killAndStartAgain(plan, seen);
		++killedAt[seen.stepKilledAt.empty() ? "after the moment" : seen.stepKilledAt];
		++found[values == before ? "before" : (values == after ? "after" : values)];
		if (moment.cheatProfile)
		{
			EXPECT_TRUE(values == before || values == after) << values << ", before: " << before << ", after: " << after;
		}
		else
		{
			// A level is never lost: the last whole save takes it up, at 15 s once the time is past it.
			EXPECT_TRUE(values == "resumed=15 " || values == after || (values == before && !seen.midway)) << values;
		}
	}
	EXPECT_EQ(0, refused);

	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
	std::string where;
	for (const auto& [step, count] : killedAt)
	{
		where += " " + step + " " + std::to_string(count) + ";";
	}
	std::string states;
	for (const auto& [state, count] : found)
	{
		states += " " + state + " " + std::to_string(count) + ";";
	}
	std::printf("%s: %d kills and starts in %.0f s, starts refused %d; killed at%s found%s\n", moment.name.c_str(), kills, seconds, refused,
	            where.c_str(), states.c_str());
}

INSTANTIATE_TEST_SUITE_P(Moments, KillLoopTest, testing::ValuesIn(moments), [](const testing::TestParamInfo<Moment>& info) { return info.param.name; });
