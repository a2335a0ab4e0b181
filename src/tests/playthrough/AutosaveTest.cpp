#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Map.h"
#include "support/GameDriver.h"
#include "tarvos/Variable.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The level in progress as a crash or a power cut leaves it: a child process plays it and is killed with
// SIGKILL; the next start takes it up again from the level map, no older than the autosave interval, in
// the lesson's step it was at; a save that cannot be read is kept aside and the level starts again.
namespace
{
	namespace fs = std::filesystem;

	const char* const levelsOpen = "bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1";
	// The scene saves the level every 15 s of its time.
	constexpr double autosaveInterval = 15.0;

	const std::map<std::string, std::string> player = {{"Difficulty", "Normal"},
	                                                   {"LevelsScores", "bertin_restaurant_1\t470"},
	                                                   {"LevelsSolved", "bertin_restaurant_1"},
	                                                   {"LevelsStars", "bertin_restaurant_1\t3"},
	                                                   {"LevelsUnlocked", levelsOpen}};

	// What the child reports, one line per frame of the level: its time and score.
	struct Moment
	{
		double time = -1.0;
		int score = 0;
	};

	// The first level's task counter: soups served so far.
	int servedSoups()
	{
		tarvos::Variable* served = kelda::currentGameState()->getVariable("task_count");
		return (served != nullptr && served->getType() == tarvos::Variable::Type::Int ? served->valueInt : -1);
	}

	// How the child gets into its level and how far it plays there before it reports.
	using Midway = std::function<bool(driver::GameDriver&)>;

	// A player who solved the first level plays it again from the map and serves its first guest.
	bool firstGuestServed(driver::GameDriver& game)
	{
		play::plantProfile(game, "Mira", player);
		return play::startLevelThroughShop(game) && play::serveNextGuest(game);
	}

	// A new player in the first level's lesson, the pot's step done: the guest's step is open.
	bool midLesson(driver::GameDriver& game)
	{
		if (!play::startFirstLevel(game, play::Lesson::Taught))
		{
			return false;
		}
		kelda::GameState* state = kelda::currentGameState();
		tarvos::game::MapObject* pot = play::runningMap()->getMapObject("pot");
		return game.waitUntil([&] { return state->tutorialStepIndex == 1 && kelda::currentTempState()->selectObjectData.has("pot"); },
		                      "the pot's step", 900) &&
		       game.clickMapObject(pot) && state->tutorialStepIndex == 2;
	}

	// A child process that plays a level midway and then reports every frame until it is killed. Its
	// first line names its per-user folder, its second its temporary root.
	pid_t startChild(FILE*& reports, const Midway& midway)
	{
		int ends[2];
		if (::pipe(ends) != 0)
		{
			return -1;
		}
		std::fflush(nullptr);
		const pid_t child = ::fork();
		if (child != 0)
		{
			::close(ends[1]);
			reports = ::fdopen(ends[0], "r");
			return child;
		}
		::close(ends[0]);
		FILE* out = ::fdopen(ends[1], "w");
		{
			driver::GameDriver game;
			std::fprintf(out, "%s\n%s\n", game.userFolder().c_str(), fs::path(game.runFolder()).parent_path().c_str());
			std::fflush(out);
			if (midway(game))
			{
				// Frames go on until the parent kills the process; a report it cannot take ends it.
				for (int frame = 0; frame < 60 * 600; ++frame)
				{
					kelda::GameState* state = kelda::currentGameState();
					if (std::fprintf(out, "%.6f %d\n", state->time, state->score) < 0 || std::fflush(out) != 0)
					{
						break;
					}
					game.step(1);
				}
			}
		}
		::_exit(1);
	}

	std::string readLine(FILE* in)
	{
		char buffer[4096];
		if (std::fgets(buffer, sizeof(buffer), in) == nullptr)
		{
			return "";
		}
		std::string line(buffer);
		while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
		{
			line.pop_back();
		}
		return line;
	}

	// The child's level played past two autosaves, then SIGKILL; its per-user folder is copied into the
	// game's before it starts, its temporary folders removed. The moments are what the child reported.
	void playAndKill(driver::GameDriver& game, std::vector<Moment>& moments, double killAfter, const Midway& midway = firstGuestServed)
	{
		FILE* reports = nullptr;
		const pid_t child = startChild(reports, midway);
		ASSERT_GT(child, 0);
		const std::string userFolder = readLine(reports);
		const std::string childRoot = readLine(reports);
		ASSERT_FALSE(userFolder.empty());
		ASSERT_NE(std::string::npos, childRoot.find("olvena-driver-")) << childRoot;
		bool killed = false;
		for (std::string line = readLine(reports); !line.empty(); line = readLine(reports))
		{
			Moment moment;
			std::istringstream(line) >> moment.time >> moment.score;
			moments.push_back(moment);
			if (!killed && moment.time >= killAfter)
			{
				::kill(child, SIGKILL);
				killed = true;
			}
		}
		std::fclose(reports);
		int status = 0;
		::waitpid(child, &status, 0);
		EXPECT_TRUE(killed) << "the child ended before the level reached " << killAfter << " s";
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
		std::error_code failed;
		fs::create_directories(game.userFolder());
		fs::copy(userFolder, game.userFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, failed);
		EXPECT_FALSE(failed) << failed.message();
		fs::remove_all(childRoot, failed);
		ASSERT_TRUE(killed);
	}

} // namespace

TEST(AutosaveTest, ALevelKilledMidwayIsTakenUpAgainFromTheLevelMapNoOlderThanTheInterval)
{
	driver::GameDriver game;
	std::vector<Moment> moments;
	ASSERT_NO_FATAL_FAILURE(playAndKill(game, moments, 32.0));
	ASSERT_FALSE(moments.empty());
	const Moment last = moments.back();
	ASSERT_FALSE(play::savedGame(game).empty()) << "no save was written during the level";

	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	// Straight back into the level: the upgrades were bought before it began.
	ASSERT_TRUE(game.waitForScene("Scene::Game"));
	kelda::GameState* state = kelda::currentGameState();
	ASSERT_EQ("bertin_restaurant_1", std::string(state->levelName.c_str()));
	const double resumed = state->time;
	EXPECT_LE(resumed, last.time + 1e-3);
	EXPECT_GE(resumed, last.time - autosaveInterval - 0.1) << "lost more than one autosave interval";
	// The state is the one the child had at that moment.
	bool seen = false;
	for (const Moment& moment : moments)
	{
		if (std::fabs(moment.time - resumed) < 1e-3)
		{
			seen = true;
			EXPECT_EQ(moment.score, state->score) << "at " << resumed << " s";
		}
	}
	EXPECT_TRUE(seen) << resumed << " s is no moment the child played";
	EXPECT_GT(state->score, 0) << "the served guest is in the save";

	// The level goes on: the stations work for the cook.
	ASSERT_TRUE(game.waitUntil([] { return vantor::sceneManager->getScene()->inputAllowed; }, "the level taking clicks", 600));
	ASSERT_TRUE(game.waitUntil([] { return play::cookIdle(); }, "the cook standing", play::guestFrames));
	const int carried = state->items.size();
	ASSERT_TRUE(play::clickPicture(game, play::runningMap()->getMapObject("pot")));
	EXPECT_TRUE(game.waitUntil([&] { return state->items.size() == carried + 1; }, "a soup from the pot", play::guestFrames));
	// The level's task counts on from what the save holds: the child served one soup, this is the second.
	EXPECT_EQ(1, servedSoups());
	kelda::game::Customer* guest = nullptr;
	ASSERT_TRUE(game.waitUntil([&] { return (guest = play::guestIn(play::State::WaitingForServe)) != nullptr; }, "the next order",
	                           play::guestFrames));
	ASSERT_TRUE(play::clickPicture(game, guest));
	EXPECT_TRUE(game.waitUntil([&] { return servedSoups() == 2; }, "the second soup counted", play::guestFrames));
}

// A new player has only the first level open, so the title's Play would start it afresh: with a level
// in progress it leads to the level map instead, which offers the saved day untouched; taken up there,
// the lesson goes on at the step the player had reached, and its next click is taken.
TEST(AutosaveTest, ANewPlayerKilledMidLessonIsOfferedTheSaveAndTheLessonGoesOnAtItsStep)
{
	driver::GameDriver game;
	std::vector<Moment> moments;
	ASSERT_NO_FATAL_FAILURE(playAndKill(game, moments, 17.0, midLesson));
	const fs::path main = play::savedGame(game);
	ASSERT_FALSE(main.empty()) << "no save was written during the lesson";
	const auto written = fs::last_write_time(main);
	const std::uintmax_t size = fs::file_size(main);

	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::Title", 3000));
	ASSERT_TRUE(play::clickStep(game, "menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Levels")) << "the title's Play went past the saved level";
	EXPECT_EQ(written, fs::last_write_time(main)) << "the save was written over before the player chose";
	EXPECT_EQ(size, fs::file_size(main));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Game"));
	kelda::GameState* state = kelda::currentGameState();
	kelda::TempState* temp = kelda::currentTempState();
	ASSERT_EQ("bertin_restaurant_1", std::string(state->levelName.c_str()));
	EXPECT_GE(state->time, 15.0 - 0.1) << "the level started afresh";
	EXPECT_TRUE(state->tutorialActive);
	EXPECT_EQ(2, state->tutorialStepIndex) << "the pot's step was done";

	// The guest's step opens again: only the guest takes a click, and the click goes on to the register's.
	kelda::game::Customer* guest = nullptr;
	ASSERT_TRUE(game.waitUntil(
	    [&]
	    {
		    guest = play::guestIn(play::State::WaitingForServe);
		    return guest != nullptr && temp->selectObjectData.has(guest->id) && vantor::sceneManager->getScene()->inputAllowed;
	    },
	    "the guest's step taken up", play::guestFrames));
	ASSERT_TRUE(game.clickMapObject(guest));
	EXPECT_EQ(3, state->tutorialStepIndex);
	ASSERT_TRUE(game.waitUntil([&] { return guest->getCurrentState() == play::State::WaitingForCheckout; }, "the guest served",
	                           play::guestFrames));
	ASSERT_TRUE(game.waitUntil([&] { return temp->selectObjectData.has("checkout"); }, "the register's step", 120));
	ASSERT_TRUE(game.clickMapObject(play::runningMap()->getMapObject("checkout")));
	EXPECT_TRUE(game.waitUntil([&] { return !state->tutorialActive; }, "the lesson's end", play::guestFrames));
}

namespace
{
	struct Choice
	{
		const char* button;
		bool resumes;
	};

	std::string labelText(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject(dataset, name));
		return (label != nullptr ? std::string(label->getText().c_str()) : std::string("(no label)"));
	}

	bool shown(driver::GameDriver& game, const std::string& name)
	{
		vessaui::Object* object = game.findObject("menu/play_level", name);
		return object != nullptr && object->isDerivedVisible();
	}

	// A start without a save goes through the shop, into the first level at its beginning.
	void throughTheShopToTheFirstLevelsStart(driver::GameDriver& game)
	{
		ASSERT_TRUE(game.waitForScene("Scene::Shop"));
		ASSERT_TRUE(play::clickStep(game, "menu/game/shop", "bottom_button_play"));
		ASSERT_TRUE(game.waitForScene("Scene::Game"));
		kelda::GameState* state = kelda::currentGameState();
		EXPECT_EQ("bertin_restaurant_1", std::string(state->levelName.c_str()));
		EXPECT_LT(state->time, 1.0);
		EXPECT_EQ(0, state->score);
	}
} // namespace

// A level killed midway: its start panel says where the saved game stands and offers both ways on.
// Continue takes the game up there; Start over discards the save and starts the level afresh.
TEST(AutosaveTest, TheStartPanelOfASavedLevelSaysWhereItStandsAndOffersContinueOrStartOver)
{
	for (const Choice& choice : {Choice{"button_play", true}, Choice{"button_start_over", false}})
	{
		SCOPED_TRACE(choice.button);
		driver::GameDriver game;
		std::vector<Moment> moments;
		ASSERT_NO_FATAL_FAILURE(playAndKill(game, moments, 17.0));
		ASSERT_FALSE(play::savedGame(game).empty());

		ASSERT_TRUE(play::reachLevelMap(game));
		ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
		ASSERT_TRUE(game.waitUntil([&] { return shown(game, "button_start_over"); }, "the start over button", 120));
		EXPECT_TRUE(shown(game, "label_resume"));
		EXPECT_FALSE(shown(game, "label_best_score"));
		EXPECT_FALSE(shown(game, "value_score"));
		EXPECT_EQ("Continue", labelText(game, "menu/play_level", "button_play"));
		EXPECT_EQ("Start over", labelText(game, "menu/play_level", "button_start_over"));
		// The last autosave before the kill at 17 s was the one at 15 s.
		const std::string resume = labelText(game, "menu/play_level", "label_resume");
		EXPECT_EQ(0u, resume.find("Resume at 0:15 with ")) << resume;
		ASSERT_TRUE(play::clickStep(game, "menu/play_level", choice.button));
		if (choice.resumes)
		{
			ASSERT_TRUE(game.waitForScene("Scene::Game"));
			kelda::GameState* state = kelda::currentGameState();
			EXPECT_GE(state->time, 15.0 - 0.1);
			EXPECT_EQ("Resume at 0:15 with " + std::to_string(state->score) + " points", resume);
			EXPECT_GT(state->score, 0);
			continue;
		}
		// Through the shop as any fresh start, the old save already gone.
		ASSERT_TRUE(game.waitForScene("Scene::Shop"));
		EXPECT_TRUE(play::saveFiles(game).empty());
		ASSERT_NO_FATAL_FAILURE(throughTheShopToTheFirstLevelsStart(game));
	}
}

namespace
{
	// One way a save can be damaged, done to the save set the killed child left.
	struct Damage
	{
		std::string name;
		std::function<void(driver::GameDriver&)> apply;
	};

	void PrintTo(const Damage& damage, std::ostream* out)
	{
		*out << damage.name;
	}

	void cutInHalf(const fs::path& file)
	{
		fs::resize_file(file, fs::file_size(file) / 2);
	}

	void flipBytes(const fs::path& file)
	{
		std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
		for (std::streamoff at : {std::streamoff(24), std::streamoff(fs::file_size(file) / 2)})
		{
			stream.seekg(at);
			const char byte = (char)(stream.get() ^ 0x5A);
			stream.seekp(at);
			stream.put(byte);
		}
	}

	class DamagedSaveTest : public ::testing::TestWithParam<Damage>
	{
	};

	// A run that meets a damaged save: the save's own warnings are expected, any other fails it.
	driver::Options damagedSaveOptions()
	{
		driver::Options options;
		options.allowedLogLines = {
		    {"^[ludra] WARNING: Save not possible to load (CRC32 and backup failed): *$", "the damaged save's own warning"},
		    {"^[olvena] WARNING: The saved level could not be read: *$", "the damaged save's own warning"},
		    {"[olvena] WARNING: The saved level was kept aside, it starts again from its beginning.", "the damaged save's own warning"}};
		return options;
	}
} // namespace

TEST_P(DamagedSaveTest, IsKeptAsideAndTheLevelMapOffersTheLevelFromItsStart)
{
	driver::GameDriver game(damagedSaveOptions());
	std::vector<Moment> moments;
	ASSERT_NO_FATAL_FAILURE(playAndKill(game, moments, 17.0));
	const fs::path main = play::savedGame(game);
	ASSERT_FALSE(main.empty());
	GetParam().apply(game);
	std::map<std::string, std::uintmax_t> before;
	for (const fs::path& file : play::saveFiles(game))
	{
		before[file.string()] = fs::file_size(file);
	}

	ASSERT_TRUE(play::reachLevelMap(game));
	// The player is told once, and every file of the set is kept aside as it was.
	ASSERT_TRUE(play::clickStep(game, "menu/dialog/ok", "button_dialog_0"));
	for (const auto& [file, size] : before)
	{
		EXPECT_FALSE(fs::exists(file)) << file;
		ASSERT_TRUE(fs::exists(file + ".bad")) << file;
		EXPECT_EQ(size, fs::file_size(file + ".bad")) << file;
	}
	// The level from its start, through the shop as always.
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_NO_FATAL_FAILURE(throughTheShopToTheFirstLevelsStart(game));
	ASSERT_TRUE(play::serveNextGuest(game));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedSaveTest,
    ::testing::Values(
        // Written up to its middle, the companion not yet: the bytes end inside the object graph.
        Damage{"halfWritten",
               [](driver::GameDriver& game)
               {
	               for (const fs::path& file : play::saveFiles(game))
	               {
		               if (file.extension() == ".crc")
		               {
			               fs::remove(file);
		               }
	               }
	               for (const fs::path& file : play::saveFiles(game))
	               {
		               cutInHalf(file);
	               }
               }},
        // Bytes changed on the disk: the file and its backup both fail their checks.
        Damage{"failsItsCheck",
               [](driver::GameDriver& game)
               {
	               for (const fs::path& file : play::saveFiles(game))
	               {
		               if (file.extension() == ".sav" || file.extension() == ".bkp")
		               {
			               flipBytes(file);
		               }
	               }
               }},
        // No save at all, only bytes that pass the (missing) check.
        Damage{"notASave",
               [](driver::GameDriver& game)
               {
	               for (const fs::path& file : play::saveFiles(game))
	               {
		               std::ofstream(file, std::ios::binary | std::ios::trunc) << "these bytes are no save of a level";
		               if (file.extension() == ".crc")
		               {
			               fs::remove(file);
		               }
	               }
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A new player's title leads straight into the first level; a damaged save of it must not be written over
// unseen: Play leads to the level map, which keeps the set aside and tells the player.
TEST(AutosaveTest, ANewPlayersDamagedSaveIsKeptAsideAndToldWhenPlayIsPressed)
{
	driver::GameDriver game(damagedSaveOptions());
	std::vector<Moment> moments;
	ASSERT_NO_FATAL_FAILURE(playAndKill(game, moments, 17.0, midLesson));
	ASSERT_FALSE(play::savedGame(game).empty());
	// Every copy cut short: nothing of it can be read.
	std::map<std::string, std::uintmax_t> cut;
	for (const fs::path& file : play::saveFiles(game))
	{
		cutInHalf(file);
		cut[file.string()] = fs::file_size(file);
	}

	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::Title", 3000));
	ASSERT_TRUE(play::clickStep(game, "menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Levels")) << "the title's Play went past the damaged save";
	ASSERT_TRUE(play::clickStep(game, "menu/dialog/ok", "button_dialog_0")) << "the player was not told";
	for (const auto& [file, size] : cut)
	{
		ASSERT_TRUE(fs::exists(file + ".bad")) << file;
		EXPECT_EQ(size, fs::file_size(file + ".bad")) << file;
	}
}
