/*
 * Runs the steps that Scene::Game takes at the end and at the restart of a level on hand-built
 * data, without playing a level. The level-end tests put levels, script variables and profile
 * values in place, call a step through Probe and read the outcome from the profile, the game state
 * or the temporary state. The scene finds this data through the global pointers of ludra and
 * tarvos, so a fixture sets them before a Probe is built and clears them after the test. The
 * statistics and music tests call static functions of the scene and need no fixture. The restart
 * tests use a fuller fixture, because they look into the Lua state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Scene/Game.h"
#include "System/DataManager.h"
#include "System/TempState.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "kelda/GameState.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/scene/Game.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include <lua.h>

namespace
{
	// Opens inherited steps of the scene to the tests and turns saving into counting, so that a
	// level end can be run without the scene's own way of saving the profiles.
	class Probe : public Scene::Game
	{
	public:
		using Scene::Game::_applyTaskBonus;
		using Scene::Game::_dismissCustomers;
		using Scene::Game::_writeLevelEnd;

	protected:
		void _saveProfiles() override { ++saves; }

	public:
		// Static, because finish destroys its Probe before a test gets to read the count.
		static int saves;
	};

	int Probe::saves = 0;
	int& saves = Probe::saves;

	// The level-end writes of the scene over a profile, a game state, the game's temporary state, a data
	// manager with a regular, a bonus and a tenth level, and a save manager in a scratch folder.
	class GameLevelEndTest : public ::testing::Test
	{
	protected:
		// Declared first and so destroyed last: the scratch folder outlives the save manager that
		// works in it.
		support::TempDir folder;
		ludra::Profile profile{"Tester"};
		kelda::GameState state;
		System::TempState temp;
		std::unique_ptr<System::DataManager> data;
		std::unique_ptr<ludra::SaveManager> saver;
		// Shortcuts to the levels in the data manager's list, so that a test picks its level
		// without a lookup by name.
		kelda::data::Level* regular = nullptr;
		kelda::data::Level* bonus = nullptr;
		kelda::data::Level* tenth = nullptr;

		void SetUp() override
		{
			data = std::make_unique<System::DataManager>("", "");
			tarvos::dataManager = data.get();
			// The three levels differ in nothing but their names and thresholds, so it is these
			// that make the scene treat them as a regular, a bonus or a tenth level.
			regular = addLevel("bertin_restaurant_3", {100, 200, 300, 400});
			bonus = addLevel("bertin_bonus_1", {100, 200});
			tenth = addLevel("bertin_restaurant_10", {100, 200, 300});
			ludra::profile = &profile;
			tarvos::gameState = &state;
			tarvos::tempState = &temp;
			saver = std::make_unique<ludra::SaveManager>();
			saver->path = folder.path();
			ludra::saveManager = saver.get();
			// The counter is static and would otherwise carry over from the test before.
			saves = 0;
		}
		// Withdraws the globals while the members behind them are still alive; gtest destroys the
		// fixture, and with it the members, after TearDown.
		void TearDown() override
		{
			ludra::saveManager = nullptr;
			tarvos::tempState = nullptr;
			tarvos::gameState = nullptr;
			ludra::profile = nullptr;
			// The data manager is declared after the state and so dies before it. Without this
			// reset the state would still point at one of its levels while being destroyed.
			state.level = nullptr;
			tarvos::dataManager = nullptr;
		}
		kelda::data::Level* addLevel(const dstr& name, const darray<int32_t>& scores)
		{
			auto* level = new kelda::data::Level();
			level->name = name;
			level->scores = scores;
			data->levels.add(level);
			return level;
		}
		// Reuses a variable that is already there, so a test can set the same flag again between
		// two runs without adding a second variable of that name.
		void setBool(const dstr& name, bool value)
		{
			tarvos::Variable* variable = state.getVariable(name);
			if (variable == nullptr)
			{
				variable = new tarvos::Variable(name, tarvos::Variable::Type::Bool);
				state.addVariable(variable);
			}
			variable->setBool(value);
		}
		// A missing variable, a failed read and a stored false all give false. A true result
		// therefore also proves that the variable exists.
		bool getBool(const dstr& name)
		{
			bool value = false;
			tarvos::Variable* variable = state.getVariable(name);
			return variable != nullptr && variable->getBool(value, true) && value;
		}
		// Runs the level end on a new scene that lives for this one call, so results must be
		// looked up outside it. The list unlockedBefore is compared with the profile's
		// LevelsUnlocked: what the profile has beyond it counts as newly unlocked. The default, an
		// empty list, makes everything in the profile new.
		void finish(bool taskVariables, bool taskCompleted, const darray<dstr>& unlockedBefore = {})
		{
			Probe scene;
			scene._writeLevelEnd(unlockedBefore, taskVariables, taskCompleted);
		}
	};

	// One static definition serves all customers, since they keep just a pointer to it. Its five
	// wait times of 100 add up to 500: a customer that has waited 450 is still below that, one
	// that has waited 10000 is far beyond and leaves.
	kelda::data::Customer* patientDefinition()
	{
		static kelda::data::Customer definition;
		definition.waitTimes = darray<float>{100.0f, 100.0f, 100.0f, 100.0f, 100.0f};
		return &definition;
	}

	// A customer waiting at its place with an order of its own; served when the order list is empty.
	std::unique_ptr<kelda::game::Customer> makeCustomer(bool permanent)
	{
		auto customer = std::make_unique<kelda::game::Customer>(permanent);
		customer->customerData = patientDefinition();
		customer->waiting = true;
		customer->currentOrderNames = darray<dstr>{"soup"};
		return customer;
	}

	// Sets both things the count of quick orders looks at: an empty order list, which means
	// served, and the mark for a quick service.
	void serveQuickly(kelda::game::Customer* customer)
	{
		customer->currentOrderNames.clear();
		customer->orderServedQuick = true;
	}
} // namespace

// Going down takes a single step, from 1 straight to 0.25, and the gain then holds there while the
// banner sounds. Coming back is gradual and depends on the frame time.
TEST(GameSceneMusic, BannerSoundsDuckTheMusicWhichComesBackWithinThreeQuartersOfASecond)
{
	EXPECT_EQ(0.25f, Scene::Game::nextMusicGain(1.0f, true, 1.0f / 60.0f));
	EXPECT_EQ(0.25f, Scene::Game::nextMusicGain(0.25f, true, 1.0f / 60.0f));
	float gain = 0.25f;
	int frames = 0;
	// The cap ends the loop with a failed check if the gain never gets back to 1.
	while (gain < 1.0f && frames < 1000)
	{
		gain = Scene::Game::nextMusicGain(gain, false, 1.0f / 60.0f);
		++frames;
	}
	EXPECT_EQ(1.0f, gain);
	// From 0.25 to 1 in three quarters of a second is 0.75 * 60 = 45 frames. One frame either way
	// allows for rounding in the summed float steps.
	EXPECT_GE(frames, 44);
	EXPECT_LE(frames, 46);
	// Half a second at once must not carry a full gain beyond 1.
	EXPECT_EQ(1.0f, Scene::Game::nextMusicGain(1.0f, false, 0.5f));
}

TEST(GameSceneStatistics, ALeavingCustomerCountsOnceAndOnlyWhenItPaid)
{
	auto happy = makeCustomer(false);
	serveQuickly(happy.get());
	// The helper was needed for the empty order list; taking the quick mark back keeps quickOrders
	// at 0.
	happy->orderServedQuick = false;
	happy->checkedOut = true;
	happy->checkedOutBonusTip = true;
	auto plain = makeCustomer(false);
	plain->currentOrderNames.clear();
	plain->checkedOut = true;
	// Waited 450 of its 500: this customer pays, but adds neither a bonus tip nor a happy
	// customer.
	plain->timeWaited = 450.0f;
	// Ran out of patience: leaves without paying.
	auto angry = makeCustomer(false);
	angry->timeWaited = 10000.0f;
	darray<kelda::game::Customer*> customers{happy.get(), plain.get(), angry.get()};
	ASSERT_EQ(kelda::game::Customer::State::Leaving, angry->getCurrentState());
	Scene::Game::Statistics statistics;
	Scene::Game::countCustomers(customers, statistics);
	EXPECT_EQ(1, statistics.bonusTips);
	EXPECT_EQ(1, statistics.happyCustomers);
	EXPECT_EQ(0, statistics.quickOrders);
	// Seen again in later frames: nothing more.
	Scene::Game::countCustomers(customers, statistics);
	Scene::Game::countCustomers(customers, statistics);
	EXPECT_EQ(1, statistics.bonusTips);
	EXPECT_EQ(1, statistics.happyCustomers);
	// What stops a second count is a variable kept on the customer itself. The one that left
	// without paying gets it too, so it is not looked at again either.
	for (kelda::game::Customer* customer : customers)
	{
		EXPECT_NE(nullptr, customer->getVariable("achievement_check"));
	}
}

// A permanent customer stays and orders again, so its mark has to go with each new order, or the
// second and third quick order would be lost. Three rounds must give 1, 2 and 3.
TEST(GameSceneStatistics, APermanentCustomerCountsEveryQuickOrderAndAPureFollowerNone)
{
	auto regular = makeCustomer(true);
	auto follower = makeCustomer(false);
	follower->followerBehavior = true;
	serveQuickly(follower.get());
	darray<kelda::game::Customer*> customers{regular.get(), follower.get()};
	Scene::Game::Statistics statistics;
	for (int order = 0; order < 3; ++order)
	{
		SCOPED_TRACE(order);
		// Waiting for the order: the mark of the previous order goes.
		regular->currentOrderNames = darray<dstr>{"soup"};
		regular->orderServedQuick = false;
		ASSERT_EQ(kelda::game::Customer::State::WaitingForServe, regular->getCurrentState());
		Scene::Game::countCustomers(customers, statistics);
		serveQuickly(regular.get());
		Scene::Game::countCustomers(customers, statistics);
		// The second call on the same served order must add nothing.
		Scene::Game::countCustomers(customers, statistics);
		EXPECT_EQ(order + 1, statistics.quickOrders);
	}
	// The follower was served quickly as well, yet it is passed over before a mark is even
	// created.
	EXPECT_EQ(nullptr, follower->getVariable("achievement_check"));
	// A slow order does not count.
	auto slow = makeCustomer(false);
	slow->currentOrderNames.clear();
	Scene::Game::Statistics other;
	Scene::Game::countCustomers(darray<kelda::game::Customer*>{slow.get()}, other);
	EXPECT_EQ(0, other.quickOrders);
}

TEST(GameSceneStatistics, AMarkOfAnotherTypeIsReportedAndTheCustomerSkipped)
{
	support::LogCapture log;
	auto customer = makeCustomer(false);
	customer->checkedOut = true;
	customer->checkedOutBonusTip = true;
	// Occupies the name of the mark with an Int before the count looks for its Bool. The customer
	// has paid with a bonus tip, so a count of 0 shows that it was skipped as a whole.
	customer->addVariable(new tarvos::Variable("achievement_check", tarvos::Variable::Type::Int));
	Scene::Game::Statistics statistics;
	Scene::Game::countCustomers(darray<kelda::game::Customer*>{customer.get()}, statistics);
	EXPECT_EQ(0, statistics.bonusTips);
	EXPECT_TRUE(log.contains("[tarvos] ERROR: Cannot get variable 'achievement_check', not of type 'Bool'!"));
}

TEST_F(GameLevelEndTest, MetaDifficultyGoesUpAfterAWinAndDownAfterALossWithinZeroToTwo)
{
	struct Case
	{
		const char* before;
		bool failed;
		const char* after;
	};
	// Empty and non-numeric text count as 0, so a win gives 1. The step comes before the limit: a
	// loss at 7 gives 6, which is cut to 2; limiting first would have given 1.
	const Case cases[] = {{"0", false, "1"}, {"1", false, "2"}, {"2", false, "2"}, {"", false, "1"},
	                      {"x", false, "1"}, {"2", true, "1"},  {"0", true, "0"},  {"7", true, "2"}};
	state.level = regular;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(dstr(c.before) + (c.failed ? " lost" : " won"));
		profile.set("MetaDifficulty", c.before);
		state.levelFailed = c.failed;
		finish(false, false);
		EXPECT_EQ(c.after, profile.get("MetaDifficulty"));
	}
	// Without a level the difficulty moves all the same.
	state.level = nullptr;
	state.levelFailed = false;
	profile.set("MetaDifficulty", "0");
	finish(false, false);
	EXPECT_EQ("1", profile.get("MetaDifficulty"));
}

TEST_F(GameLevelEndTest, NewRecipesAreAnnouncedAfterATenthLevelThatUnlockedSomething)
{
	struct Case
	{
		kelda::data::Level* level;
		bool unlocked;
		bool failed;
		const char* flag;
	};
	// The flag needs all three: the tenth level, a win and something unlocked. Each of the last
	// three cases takes away one of them.
	const Case cases[] = {{tenth, true, false, "1"}, {tenth, false, false, ""}, {tenth, true, true, ""}, {regular, true, false, ""}};
	for (const Case& c : cases)
	{
		state.level = c.level;
		SCOPED_TRACE(state.level->name + (c.unlocked ? " unlocking" : "") + (c.failed ? " lost" : ""));
		// The first case sets the flag, which would otherwise still be there for the cases that
		// expect none.
		profile.set("NewRecipesUnlocked", "");
		profile.setArray("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_11"});
		state.levelFailed = c.failed;
		// The profile holds both names in every case. With the short list before,
		// bertin_restaurant_11 is new; with the full list nothing is.
		finish(false, false,
		       c.unlocked ? darray<dstr>{"bertin_restaurant_1"} : darray<dstr>{"bertin_restaurant_1", "bertin_restaurant_11"});
		EXPECT_EQ(c.flag, profile.get("NewRecipesUnlocked"));
	}
}

TEST_F(GameLevelEndTest, NewlyUnlockedLevelsAreHandedToTheLevelMapOnce)
{
	state.level = regular;
	// One new level is already in the list. After the level end it must stand there once, next to
	// bertin_restaurant_5, which the comparison adds.
	temp.newlyUnlockedLevels = darray<dstr>{"bertin_restaurant_4"};
	profile.setArray("LevelsUnlocked", {"bertin_restaurant_1", "bertin_restaurant_4", "bertin_restaurant_5"});
	finish(false, false, {"bertin_restaurant_1"});
	EXPECT_EQ((darray<dstr>{"bertin_restaurant_4", "bertin_restaurant_5"}), temp.newlyUnlockedLevels);
}

TEST_F(GameLevelEndTest, AWonLevelEntersTheTaskMouseAndNoUpgradeListsOnce)
{
	state.level = regular;
	setBool("mouse_found", true);
	finish(true, true);
	finish(true, true);
	EXPECT_EQ((darray<dstr>{"bertin_restaurant_3"}), profile.getArray("LevelsTaskCompleted"));
	EXPECT_EQ((darray<dstr>{"bertin_restaurant_3"}), profile.getArray("LevelsMouseFound"));
	// Nothing in this test gives the state an upgrade, so the win enters this list as well.
	EXPECT_EQ((darray<dstr>{"bertin_restaurant_3"}), profile.getArray("LevelsCompletedNoUpgrades"));
	// One save per level end, also for the second, which changed none of the lists.
	EXPECT_EQ(2, saves);
}

TEST_F(GameLevelEndTest, AnOpenTaskFailsAndALostLevelEntersNoList)
{
	state.level = regular;
	// The flags exist as false beforehand, so that the level end has variables to change and the
	// check sees task_failed move to true.
	setBool("task_completed", false);
	setBool("task_failed", false);
	setBool("mouse_found", true);
	state.levelFailed = true;
	finish(true, false);
	EXPECT_TRUE(getBool("task_failed"));
	EXPECT_EQ(0, profile.getArray("LevelsTaskCompleted").size());
	EXPECT_EQ(0, profile.getArray("LevelsMouseFound").size());
	EXPECT_EQ(0, profile.getArray("LevelsCompletedNoUpgrades").size());
}

TEST_F(GameLevelEndTest, ABonusLevelWithoutItsTaskCountsAsLostAndFindsNoMouse)
{
	state.level = bonus;
	setBool("task_completed", false);
	setBool("task_failed", false);
	profile.set("MetaDifficulty", "1");
	// The open task turns the bonus level into a loss before the difficulty is moved: it drops
	// from 1 to 0 although levelFailed was not set beforehand.
	finish(true, false);
	EXPECT_TRUE(state.levelFailed);
	EXPECT_TRUE(getBool("task_failed"));
	EXPECT_EQ("0", profile.get("MetaDifficulty"));
	// Won with its task, the bonus level still keeps no mouse.
	state.levelFailed = false;
	setBool("mouse_found", true);
	finish(true, true);
	EXPECT_FALSE(state.levelFailed);
	EXPECT_EQ((darray<dstr>{"bertin_bonus_1"}), profile.getArray("LevelsTaskCompleted"));
	EXPECT_EQ(0, profile.getArray("LevelsMouseFound").size());
}

TEST_F(GameLevelEndTest, TheSaveSlotIsDeletedWithItsCompanions)
{
	state.level = regular;
	dstr main = saver->_makeFilename();
	// The files are written by the test itself, so their folder has to exist first.
	std::filesystem::create_directories(std::filesystem::path(main.c_str()).parent_path());
	for (const char* suffix : {"", ".crc", ".bkp"})
	{
		// The temporary stream closes at the end of the statement, so the file is complete and no
		// longer open when the level end deletes it.
		std::ofstream(std::string(main.c_str()) + suffix) << "saved";
	}
	finish(false, false);
	for (const char* suffix : {"", ".crc", ".bkp"})
	{
		EXPECT_FALSE(std::filesystem::exists(std::string(main.c_str()) + suffix)) << suffix;
	}
}

namespace
{
	class GameRestartTest : public olvena::test::GameTest
	{
	protected:
		kelda::GameState state;

		void SetUp() override
		{
			// The base fixture is set up first and taken down last; the test's own state is the
			// current one just in between.
			GameTest::SetUp();
			tarvos::gameState = &state;
		}
		void TearDown() override
		{
			tarvos::gameState = nullptr;
			GameTest::TearDown();
		}
	};
} // namespace

TEST_F(GameRestartTest, ARestartedLevelStartsAfreshWithACleanScriptEnvironment)
{
	ASSERT_NE(nullptr, bindra::L);
	auto* map = new kelda::game::Map();
	map->name = "bertin_restaurant";
	state.map = map;
	// Kept as a string, because the state no longer has the map once the scene is gone.
	dstr environment = map->getLuaName();
	bindra::createEnvironment(environment);
	bindra::executeString(environment + ".leftover = 5");
	state.levelName = "bertin_restaurant_1";
	state.score = 300;
	state.levelRestarted = true;
	// Builds a scene and destroys it at once. What is tested happens at the two ends of its life,
	// so no frame is needed.
	delete new Probe();
	lua_getglobal(bindra::L, environment.c_str());
	// The table must still exist but without the leftover field: the environment is made anew, not
	// merely dropped.
	ASSERT_TRUE(lua_istable(bindra::L, -1));
	lua_getfield(bindra::L, -1, "leftover");
	EXPECT_TRUE(lua_isnil(bindra::L, -1));
	// Takes off the table and the field value, which leaves the Lua stack as it was.
	lua_pop(bindra::L, 2);
	EXPECT_EQ("bertin_restaurant_1", state.levelName);
	EXPECT_EQ(0, state.score);
	EXPECT_EQ(nullptr, state.getMap());
}

// The counterpart of the restart: levelRestarted is left as it is by default, and the same short
// life of a scene touches neither the score nor the map.
TEST_F(GameRestartTest, LeavingALevelThatIsNotRestartedKeepsItsState)
{
	auto* map = new kelda::game::Map();
	map->name = "bertin_restaurant";
	state.map = map;
	state.levelName = "bertin_restaurant_1";
	state.score = 300;
	delete new Probe();
	EXPECT_EQ(300, state.score);
	EXPECT_EQ(map, state.getMap());
}

TEST_F(GameRestartTest, TheEasyDifficultyGivesCustomersAndScriptsTheBetterMood)
{
	// Makes sure the nested tables exist to take default_mood; the "or" keeps those already there.
	bindra::executeString("kelda.game = kelda.game or {}; kelda.game.Customer = kelda.game.Customer or {}");
	// The default mood is static and shared with other tests. The checks in the loop are EXPECTs,
	// which do not return early, so the last line always puts it back.
	int saved = kelda::game::Customer::defaultMood;
	struct Case
	{
		const char* difficulty;
		int mood;
	};
	// The name has to match exactly: "easy" in lower case gets 4 like any other text.
	const Case cases[] = {{"Easy", 5}, {"Normal", 4}, {"Hard", 4}, {"easy", 4}, {"", 4}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.difficulty);
		// 0 is none of the expected moods, so a right value can only come from the call.
		kelda::game::Customer::defaultMood = 0;
		Scene::Game::applyDefaultMood(c.difficulty);
		EXPECT_EQ(c.mood, kelda::game::Customer::defaultMood);
		lua_getglobal(bindra::L, "kelda");
		lua_getfield(bindra::L, -1, "game");
		lua_getfield(bindra::L, -1, "Customer");
		lua_getfield(bindra::L, -1, "default_mood");
		EXPECT_EQ(c.mood, (int)lua_tointeger(bindra::L, -1));
		// Four values were pushed: kelda, game, Customer and default_mood.
		lua_pop(bindra::L, 4);
	}
	kelda::game::Customer::defaultMood = saved;
}

TEST_F(GameLevelEndTest, TheTaskBonusIsPaidOnARegularLevelAndFliesFromTheCook)
{
	auto* map = new kelda::game::Map();
	tarvos::game::MapObject cook;
	map->player = &cook;
	state.map = map;
	struct Case
	{
		kelda::data::Level* level;
		int score;
		int animations;
	};
	// The bonus is 200, so 1000 becomes 1200 on the regular level. On the bonus level the task is
	// completed too, but the score stays and nothing flies.
	const Case cases[] = {{regular, 1200, 1}, {bonus, 1000, 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.level->name);
		state.level = c.level;
		state.score = 1000;
		temp.scoreAnimations.clear();
		setBool("task_completed", false);
		setBool("task_failed", false);
		// This flag is what lets a task that is still open at the end count as completed.
		setBool("task_default_completed_on_finish", true);
		Probe scene;
		scene._applyTaskBonus();
		EXPECT_TRUE(getBool("task_completed"));
		EXPECT_EQ(c.score, state.score);
		ASSERT_EQ(c.animations, temp.scoreAnimations.size());
		if (c.animations > 0)
		{
			EXPECT_EQ("task", temp.scoreAnimations[0].name);
			EXPECT_EQ(200, temp.scoreAnimations[0].value);
		}
	}
	// The cook is a local of this test and dies with it; the map must not keep a pointer to it.
	map->player = nullptr;
}

TEST_F(GameLevelEndTest, TheDebugWinSendsTheGuestsAwayAndKeepsTheRegulars)
{
	auto* map = new kelda::game::Map();
	state.map = map;
	kelda::game::Customer guest(false);
	kelda::game::Customer regular(true);
	tarvos::Interpreter* script = guest.interpreter;
	ASSERT_NE(nullptr, script);
	// Leaves the guest's script paused with three seconds to wait, to show that the dismissal
	// clears both and the script can go on.
	script->paused = true;
	script->waitingTime = 3.0f;
	map->customers = darray<kelda::game::Customer*>{&guest, &regular};
	// The temporary state points at the guest twice; both pointers must be dropped along with it.
	temp.hovered = &guest;
	temp.selected = &guest;
	Probe scene;
	scene._dismissCustomers();
	EXPECT_TRUE(guest.destructionQueued);
	EXPECT_FALSE(regular.destructionQueued);
	EXPECT_FALSE(script->paused);
	EXPECT_EQ(0.0f, script->waitingTime);
	EXPECT_EQ(nullptr, temp.hovered);
	EXPECT_EQ(nullptr, temp.selected);
	// Both customers are locals of the test, so they leave the map's list before they go out of
	// scope.
	map->customers.clear();
}
