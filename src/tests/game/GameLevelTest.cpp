/*
 * Plays levels of the pack frame by frame through the scene with its menus, map and scripts, and
 * checks what a player gets to see and what ends up in the profile. A test enters a level with
 * play, which sets the scene pointer and returns once the working day runs; it then lets time pass
 * with frames or until, and acts through clicks, activated map objects or direct changes to the
 * state. The helpers fetch the current state and map anew at each call, so they follow a change of
 * level. A second fixture adds the cheat profile, with which a test can win a level from the pause
 * menu. The tests also look at the logged errors, so a failing script shows up even where the
 * screen looks right.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Menu/Game/Finish.h"
#include "Menu/Game/Gui.h"
#include "Menu/Game/Pause.h"
#include "Menu/HowToPlay.h"
#include "Menu/MoreGames.h"
#include "Menu/Settings.h"
#include "Scene/Game.h"
#include "bindra/Utility.h"
#include "dorvik/Mutex.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Level.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/kelda.h"
#include "kelda/menu/game/Message.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "sonra/AudioManager.h"
#include "sonra/MultiPlaylist.h"
#include "sonra/Playlist.h"
#include "sonra/sonra.h"
#include "support/LoadedLevel.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/Interactable.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The level scene on the pack's levels, loaded and run as the program runs them, frame by frame at
// the fixed step.
namespace
{
	using CustomerState = kelda::game::Customer::State;

	class GameLevelTest : public game::LoadedLevelTest
	{
	protected:
		// Set by play and null before it. Once a test has left the level it must not be used any
		// more; those tests ask the scene manager instead.
		Scene::Game* scene = nullptr;

		static kelda::GameState* state() { return kelda::currentGameState(); }
		// Null without a level, yet the helpers below use it unchecked, so they may be called only
		// after play has succeeded.
		static kelda::game::Map* map() { return dynamic_cast<kelda::game::Map*>(state()->getMap()); }

		// Frames until the condition holds; false when they ran out first.
		bool until(const std::function<bool()>& done, int frameCount)
		{
			// The condition is tested before each frame and once more after the last, so one that
			// already holds costs no frame. Frame counts are sixtieths of a second: 60 * 30 waits
			// for up to half a minute of game time.
			for (int i = 0; i < frameCount; ++i)
			{
				if (done())
				{
					return true;
				}
				frame();
			}
			return done();
		}

		// The level entered in the game scene and its working day begun.
		void play(const dstr& level)
		{
			scene = enterLevelAs<Scene::Game>(level, "Scene::Game", 10);
			// An ASSERT in a helper leaves just the helper, not the test. This is why the tests
			// check scene again after calling play.
			ASSERT_NE(nullptr, scene);
			// The day has begun only when the start script is over as well; ten seconds are
			// allowed for both.
			ASSERT_TRUE(until([] { return state()->levelStarted && !state()->isInterpreterRunning(); }, 600)) << logText();
		}

		static bool sounding(const dstr& name)
		{
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->isAnyPlaying(name);
		}

		// The gain of every registered music playlist.
		static std::vector<float> musicGains()
		{
			std::vector<float> result;
			for (const auto& pair : vantor::sceneManager->getPlaylists())
			{
				for (sonra::Playlist* playlist : pair.second->getPlaylists())
				{
					result.push_back(playlist->gain);
				}
			}
			return result;
		}
		// Compares exactly, which works because the gain ends on 1 itself. With no playlist at all
		// the answer is true, so a test has to make sure first that there is one.
		static bool musicAt(float gain)
		{
			for (float each : musicGains())
			{
				if (each != gain)
				{
					return false;
				}
			}
			return true;
		}

		// Frames from now until the music is back at full gain.
		int framesUntilFullMusic()
		{
			// Stops at 600, so music that never recovers gives a count far outside the range a
			// test accepts.
			int count = 0;
			while (!musicAt(1.0f) && count < 600)
			{
				frame();
				++count;
			}
			return count;
		}

		vessaui::Object* sceneObject(const dstr& name) const { return scene->getDataset()->getObject(name); }
		// An object can have its visible flag set while it is still, or already, faded out to
		// alpha 0; that counts as not shown.
		static bool shown(vessaui::Object* object) { return object->isVisible() && object->getAlpha() > 0; }

		Menu::Game::Pause* pause() const { return dynamic_cast<Menu::Game::Pause*>(scene->pauseMenu); }

		// Null when the object cannot be activated, because the cast fails then.
		tarvos::game::Interactable* station(const char* id) const
		{
			return dynamic_cast<tarvos::game::Interactable*>(map()->getMapObject(id));
		}
		// Takes both conditions: no script left to run and no movement still under way.
		static bool cookIdle() { return !map()->player->interpreter->hasScripts() && !map()->player->isMoving(); }
		// The first match in the order of the map's list, or null while no customer is in that
		// state.
		static kelda::game::Customer* firstCustomerIn(CustomerState wanted)
		{
			for (kelda::game::Customer* customer : map()->getCustomers())
			{
				if (customer->getCurrentState() == wanted)
				{
					return customer;
				}
			}
			return nullptr;
		}

		// The next guest of the first level served as a player does it: the stock pot, the guest, the
		// register once the guest has eaten; then the guest's way out.
		void serveNextGuest(bool& quick)
		{
			// The checks in here end just this helper when they fail, so a caller has to look at
			// HasFatalFailure before it goes on.
			kelda::game::Customer* guest = nullptr;
			// The condition also stores the guest it finds, for use in the steps that follow.
			ASSERT_TRUE(until([&] { return (guest = firstCustomerIn(CustomerState::WaitingForServe)) != nullptr; }, 60 * 30))
			    << "no guest came to order";
			// The stock pot gives soup and nothing else, so the plan works only for a guest who
			// wants exactly that.
			ASSERT_EQ(darray<dstr>{"soup"}, guest->currentOrderNames);
			ASSERT_TRUE(station("pot")->activate());
			ASSERT_TRUE(until(cookIdle, 60 * 15));
			ASSERT_TRUE(guest->activate());
			// Waits for the cook as well as for the guest, so that the register is activated with
			// the cook free to go there.
			ASSERT_TRUE(until([&] { return guest->getCurrentState() == CustomerState::WaitingForCheckout && cookIdle(); }, 60 * 15))
			    << "the guest was not served, or did not eat";
			// Read before the checkout, because afterwards the guest leaves the map. The last wait
			// only compares the pointer with the list and does not look into the guest.
			quick = guest->isOrderServedQuick();
			ASSERT_TRUE(station("checkout")->activate());
			ASSERT_TRUE(until([&] { return !map()->getCustomers().has(guest) && cookIdle(); }, 60 * 15)) << "the guest did not leave";
		}

		std::string profileFile() const
		{
			// Reads the file from disk, not the profile in memory, to prove that it was saved.
			// Binary mode keeps the line ends as they are; a missing file gives an empty string.
			std::ifstream in((userFolder() + "profile.cfg").c_str(), std::ios::binary);
			std::stringstream text;
			text << in.rdbuf();
			return text.str();
		}
	};
} // namespace

TEST_F(GameLevelTest, TheOpeningBannerNamesTheRestaurantOfTheLevel)
{
	// All three levels play on the same map. The text key comes from the map's name, so the same
	// banner is expected for each of them.
	for (const char* level : {"bertin_restaurant_1", "bertin_restaurant_2", "bertin_restaurant_x1"})
	{
		SCOPED_TRACE(level);
		play(level);
		ASSERT_NE(nullptr, scene);
		ASSERT_EQ("bertin_restaurant", state()->level->mapName);
		auto* label = scene->getDataset()->getObject<vessaui::Label>("label_restaurant_opened");
		EXPECT_EQ("texts.LevelStart_bertin_restaurant", label->getTextKey());
		// The pack has the text: the label shows words, not its key.
		EXPECT_EQ("Bertin's Diner", label->getText());
		// Shown with the banner, inside it, above its sign.
		vessaui::Object* banner = sceneObject("image_restaurant_opened");
		// Waits until the banner has faded in completely, at alpha 255, before its parts are
		// measured.
		ASSERT_TRUE(until([&] { return shown(banner) && banner->getAlpha() == 255; }, 240));
		auto* sign = scene->getDataset()->getObject<vessaui::Label>("label_restaurant_opened_sign");
		EXPECT_EQ("Open!", sign->getText());
		// Both labels must lie within this box on all four sides, and the name must end before the
		// sign begins.
		const mrect box = banner->getBoundingRect();
		for (vessaui::Label* each : {label, sign})
		{
			SCOPED_TRACE(each->getName().c_str());
			EXPECT_TRUE(each->isDerivedVisible());
			const mrect rect = each->getBoundingRect();
			EXPECT_TRUE(rect.x >= box.x && rect.y >= box.y && rect.x + rect.w <= box.x + box.w && rect.y + rect.h <= box.y + box.h);
		}
		EXPECT_LE(label->getBoundingRect().y + label->getBoundingRect().h, sign->getBoundingRect().y);
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

namespace
{
	// The window of the message menu that holds the key, or null.
	const kelda::menu::game::Message::Window* bubbleWith(Scene::Game* scene, const dstr& key)
	{
		// Searches by text key. The result points into the menu's own list, so the tests ask again
		// after further frames instead of keeping it. If the menu is missing or of another type,
		// the loop does not run and the result is null.
		auto* bubbles = dynamic_cast<kelda::menu::game::Message*>(scene->getMenu("menu/game/message"));
		for (int i = 0; bubbles != nullptr && i < bubbles->getWindows().size(); ++i)
		{
			if (bubbles->getWindows()[i].textKey == key)
			{
				return &bubbles->getWindows()[i];
			}
		}
		return nullptr;
	}
} // namespace

TEST_F(GameLevelTest, ALaterDayGreetsWithABubbleAtItsObjectThatClosesByItself)
{
	struct Case
	{
		const char* level;
		const char* object;
	};
	for (const Case& c : {Case{"bertin_restaurant_2", "bread_box"}, Case{"bertin_restaurant_x1", "cook"}})
	{
		SCOPED_TRACE(c.level);
		play(c.level);
		ASSERT_NE(nullptr, scene);
		EXPECT_FALSE(state()->tutorialActive) << "no lesson on this day";
		// The greeting's key is built from the level's name, as in
		// texts.LevelStart_bertin_restaurant_2, unlike the banner's, which uses the map's name.
		const dstr key = dstr("texts.LevelStart_") + c.level;
		ASSERT_TRUE(until([&] { return bubbleWith(scene, key) != nullptr; }, 60));
		EXPECT_EQ(map()->getMapObject(c.object), bubbleWith(scene, key)->mapObject);
		EXPECT_FLOAT_EQ(6.0f, bubbleWith(scene, key)->duration);
		frames(30);
		auto* label = scene->getMenu("menu/game/message")->getDataset()->getObject<vessaui::Label>("label_message_0");
		EXPECT_FALSE(label->getText().empty());
		// A missing text would show up as its key, and the key contains this word.
		EXPECT_FALSE(label->getText().contains("LevelStart"));
		// No click needed: the level goes on under it and it goes by itself.
		EXPECT_FALSE(scene->getMenu("menu/game/message")->getObject("button_message")->isVisible());
		// Eight seconds leave two beyond the bubble's own six.
		ASSERT_TRUE(until([&] { return bubbleWith(scene, key) == nullptr; }, 60 * 8)) << "closed after its six seconds";
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelTest, AFirstLevelTheProfileHasSolvedTeachesNothing)
{
	// Has to be in the profile before the level is entered, since the lesson would start with the
	// day.
	ludra::profile->setArray("LevelsSolved", darray<dstr>{"bertin_restaurant_1"});
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	frames(60);
	EXPECT_FALSE(state()->tutorialActive);
	EXPECT_EQ(nullptr, bubbleWith(scene, "texts.Tutorial_bertin_restaurant_1_welcome"));
	EXPECT_FALSE(state()->hasMessageData());
	// The first click on a station sends the cook.
	clickOnMap(station("pot"));
	// Two frames are enough to see the cook set off, which shows that no lesson held the click
	// back.
	frames(2);
	EXPECT_FALSE(cookIdle());
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

// A level whose start script shows its own bubbles (the player clicks them away) starts its lesson after
// the script: the lesson's filter would refuse those clicks.
TEST_F(GameLevelTest, ALessonStartsOnceTheLevelsStartScriptIsOver)
{
	play("bertin_restaurant_2");
	ASSERT_NE(nullptr, scene);
	// As while a start script waits for its bubble's click.
	state()->levelStarted = false;
	state()->interpreter = new tarvos::Interpreter();
	state()->interpreter->paused = true;
	// Asks for the lesson while the script is still waiting. The text belongs to another level, so
	// its bubble cannot be mistaken for this level's own greeting.
	bindra::executeString("tutorial.begin({{text = 'texts.LevelStart_bertin_restaurant_1', click = 'pot'}})", map()->getLuaName(),
	                      "lesson");
	// Half a second passes and still nothing shows: the request is kept, neither carried out nor
	// lost.
	frames(30);
	EXPECT_FALSE(state()->tutorialActive);
	EXPECT_EQ(nullptr, bubbleWith(scene, "texts.LevelStart_bertin_restaurant_1"));

	// The script over, the day runs and the lesson begins.
	state()->interpreter->paused = false;
	// The interpreter has nothing to run, so it ends once it is no longer paused. The state then
	// lets go of it and the day begins by itself.
	ASSERT_TRUE(until([] { return state()->interpreter == nullptr && state()->levelStarted; }, 60));
	ASSERT_TRUE(until([&] { return bubbleWith(scene, "texts.LevelStart_bertin_restaurant_1") != nullptr; }, 60));
	EXPECT_TRUE(state()->tutorialActive);
	EXPECT_EQ(map()->getMapObject("pot"), bubbleWith(scene, "texts.LevelStart_bertin_restaurant_1")->mapObject);
	// The lesson now limits the selection to the pot, which is the filter that would have refused
	// a start script's clicks.
	EXPECT_EQ(darray<dstr>{"pot"}, kelda::currentTempState()->selectObjectData);
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

// The fixture's audio is the disabled back-end, where no sound is ever playing: the music's way back up
// after a banner sound is run from a ducked gain, the ducking itself is GameSceneMusic's.
TEST_F(GameLevelTest, TheBannersOpenAndCloseTheDayAndTheMusicComesBackWithinThreeQuartersOfASecond)
{
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	// With an empty list musicAt would be true at once and the checks below would prove nothing.
	ASSERT_FALSE(musicGains().empty());

	// The day opens under its banner.
	vessaui::Object* opened = sceneObject("image_restaurant_opened");
	EXPECT_TRUE(shown(opened));
	EXPECT_FALSE(shown(sceneObject("image_restaurant_closed")));

	// At the time limit the closing banner comes; the results wait for the guests, who go at the
	// debug panel's win, and then for the banner.
	state()->time = state()->level->timeLimit - 0.1;
	ASSERT_TRUE(until([this] { return shown(sceneObject("image_restaurant_closed")); }, 60));
	EXPECT_FALSE(scene->finishMenu->isVisible());
	// A second later the banner is still up and the results are still held back, since the guests
	// have not gone.
	frames(60);
	EXPECT_TRUE(shown(sceneObject("image_restaurant_closed")));
	EXPECT_FALSE(scene->finishMenu->isVisible());
	scene->finishLevelNow();
	// With the guests dismissed the results still do not come at once; the banner has to finish
	// first.
	frame();
	EXPECT_TRUE(shown(sceneObject("image_restaurant_closed")));
	EXPECT_FALSE(scene->finishMenu->isVisible());
	ASSERT_TRUE(until([this] { return scene->finishMenu->isVisible(); }, 60 * 6));
	EXPECT_FALSE(shown(sceneObject("image_restaurant_closed")));
	EXPECT_FALSE(shown(sceneObject("image_restaurant_opened")));
	EXPECT_TRUE(musicAt(1.0f));

	// Music left ducked by a banner sound comes back at the scene's frames.
	for (const auto& pair : vantor::sceneManager->getPlaylists())
	{
		for (sonra::Playlist* playlist : pair.second->getPlaylists())
		{
			// Sets the gain directly, as if a banner sound had just ended.
			playlist->gain = Scene::Game::duckedGain;
		}
	}
	// The same 45 frames, give or take one, as for the bare gain function. A scene that applied it
	// twice a frame, or skipped frames, would fall outside.
	const int back = framesUntilFullMusic();
	EXPECT_GE(back, 44);
	EXPECT_LE(back, 46);
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelTest, AServedGuestIsCountedOnceInTheStatisticsWhichAreSavedWithTheProfile)
{
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	// The counts below are compared with absolute numbers, so the profile must start at zero.
	ASSERT_EQ(0, ludra::Profile::getInt("StatHappyCustomers"));
	ASSERT_EQ(0, ludra::Profile::getInt("StatQuickOrders"));
	int quickOrders = 0;
	for (int guest = 1; guest <= 2; ++guest)
	{
		SCOPED_TRACE(guest);
		bool quick = false;
		serveNextGuest(quick);
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_GT(ludra::Profile::getFloat("StatWalkedTime"), 0.0f);
		// Whether an order is quick depends on how the walk went, so the expected number follows
		// the guest's own mark instead of a fixed value.
		quickOrders += (quick ? 1 : 0);
		// Served at once, the guest leaves happy, and is counted once however long the way out.
		frames(120);
		EXPECT_EQ(guest, ludra::Profile::getInt("StatHappyCustomers"));
		EXPECT_EQ(quickOrders, ludra::Profile::getInt("StatQuickOrders"));
		// Saved in the frame it changed.
		EXPECT_NE(std::string::npos, profileFile().find("StatHappyCustomers:" + std::to_string(guest) + "\n")) << profileFile();
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelTest, TheTrayShowsThePictureOfTheItemTheCookCarries)
{
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	ASSERT_TRUE(until([] { return firstCustomerIn(CustomerState::WaitingForServe) != nullptr; }, 60 * 30));
	ASSERT_TRUE(station("pot")->activate());
	ASSERT_TRUE(until(cookIdle, 60 * 15));
	// Exactly one item, so the first tray button is the one that has to show it.
	ASSERT_EQ(1, state()->items.size());
	frames(30);
	auto* button = scene->guiMenu->getDataset()->getObject<vessaui::ImageButton>("bottom_button_item_0");
	// A name alone could refer to a picture that does not exist; this checks that one was really
	// found.
	ASSERT_NE(nullptr, button->getImage());
	EXPECT_EQ("bertin_restaurant.items/soup", state()->items[0]->getImageName());
	EXPECT_EQ("bertin_restaurant.items/soup", button->getImageName());
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelTest, LosingTheFocusDuringTheDayOpensThePauseMenuWhichStaysUntilContinued)
{
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	ASSERT_NE(nullptr, pause());
	ASSERT_FALSE(pause()->isVisible());
	frames(60);

	// The menu has to be there directly after the event, without a frame in between.
	window->handleFocusChangeEvent(false);
	EXPECT_TRUE(pause()->isVisible());
	EXPECT_EQ(pause(), scene->getModalMenu());
	frames(10);
	window->handleFocusChangeEvent(true);
	// Taken after the focus is back. A full second of frames must leave it exactly the same, which
	// shows that getting the focus back does not resume the day.
	const double time = state()->time;
	frames(60);
	EXPECT_TRUE(pause()->isVisible());
	EXPECT_EQ(pause(), scene->getModalMenu());
	// The day waits under the menu.
	EXPECT_EQ(time, state()->time);

	click(pause()->getObject("button_continue"));
	frames(60);
	EXPECT_FALSE(pause()->isVisible());
	EXPECT_EQ(nullptr, scene->getModalMenu());
	// Only now does the time move on, from the value it was stopped at.
	EXPECT_GT(state()->time, time);
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

namespace
{
	// The first level under the cheat profile, its pause menu opened with the HUD's button.
	class GameLevelCheatsTest : public GameLevelTest
	{
	protected:
		// Replaces the configuration before any level is entered. The old categories are deleted
		// first, because the global pointer to them is overwritten. CheatProfileName names the
		// profile for which the pause menu shows its cheats.
		void SetUp() override
		{
			GameLevelTest::SetUp();
			delete ludra::cfgCategories;
			ludra::cfgCategories = ludra::parseCfg("[System]\nCheatProfileName:Tester\n");
		}

		vessaui::Object* pauseObject(const dstr& name) const { return pause()->getObject(name); }
		void openPause()
		{
			// The HUD takes clicks once it has come in.
			frames(60);
			click(scene->guiMenu->getObject("bottom_button_pause"));
			// Waits out the opening animation too, so that the buttons are in place for the clicks
			// that follow.
			ASSERT_TRUE(until([this] { return pause()->isVisible() && !pause()->isVisibilityAnimated(); }, 120));
			ASSERT_EQ(pause(), scene->getModalMenu());
		}
		// Gives false for a missing variable as well as for a false one.
		bool taskFlag(const char* name) const
		{
			tarvos::Variable* variable = state()->getVariable(name);
			bool value = false;
			return variable != nullptr && variable->getBool(value, true) && value;
		}
		Menu::Game::Finish* results() const { return dynamic_cast<Menu::Game::Finish*>(scene->finishMenu); }
		// The level won through the pause menu's cheats with its task done, and the results' count-up over.
		void winWithTheTask()
		{
			play("bertin_restaurant_1");
			ASSERT_NE(nullptr, scene);
			openPause();
			ASSERT_TRUE(pauseObject("cheats")->isVisible());
			// The task comes first, because the win ends the level and closes the pause menu.
			click(pauseObject("button_cheat_complete_task"));
			ASSERT_TRUE(taskFlag("task_completed"));
			click(pauseObject("button_cheat_win"));
			// Returns when the panel has come in. How far its counting has got is then told by the
			// panel's countingTime.
			ASSERT_TRUE(until([this] { return results()->isVisible() && !results()->isVisibilityAnimated(); }, 60 * 6)) << logText();
		}
	};
} // namespace

TEST_F(GameLevelCheatsTest, TheCheatsChangeTheScoreAndTheTaskOfTheRunningLevel)
{
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	openPause();
	ASSERT_TRUE(pauseObject("cheats")->isVisible());
	// 30 plus 100 gives 130. Taking off 100 twice would give -70, so the score stops at 0.
	state()->score = 30;
	click(pauseObject("button_cheat_score_plus"));
	EXPECT_EQ(130, state()->score);
	click(pauseObject("button_cheat_score_minus"));
	click(pauseObject("button_cheat_score_minus"));
	EXPECT_EQ(0, state()->score);

	// The task cheats run the pack's task script: a done task cannot fail any more.
	ASSERT_FALSE(taskFlag("task_completed"));
	click(pauseObject("button_cheat_complete_task"));
	EXPECT_TRUE(taskFlag("task_completed"));
	click(pauseObject("button_cheat_fail_task"));
	EXPECT_FALSE(taskFlag("task_failed"));
	EXPECT_EQ(std::vector<std::string>(), errorLines());

	// A broken script is only logged; the level goes on.
	bindra::executeString("tasks = nil");
	// Empties the log, so that the one error expected below can only come from this click.
	log.clear();
	click(pauseObject("button_cheat_fail_task"));
	frames(10);
	EXPECT_EQ(1u, errorLines().size()) << logText();
	EXPECT_FALSE(log.lines("olvena").empty());
	EXPECT_TRUE(pause()->isVisible());
	EXPECT_EQ("Scene::Game", manager()->getSceneName());
}

TEST_F(GameLevelCheatsTest, TheWinCheatEndsTheDayAndTheResultsShowTheTaskThenCountTheCurrency)
{
	winWithTheTask();
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_FALSE(state()->levelFailed);
	EXPECT_TRUE(state()->finished);
	// The win cheat lifts the score at least to the first threshold; otherwise the day would have
	// ended as a loss.
	EXPECT_GE(state()->score, state()->level->scores[0]);
	EXPECT_TRUE(ludra::profile->getArray("LevelsTaskCompleted").has("bertin_restaurant_1"));
	EXPECT_FALSE(pause()->isVisible());

	Menu::Game::Finish* panel = results();
	// The profile already holds the total with the gain in it, and the panel counts up to that.
	// With 50 in the profile and a gain of 20 it would run from 30 to 50.
	const int currency = ludra::Profile::getInt("Currency");
	const int gain = kelda::currentTempState()->lastCurrencyGain;
	ASSERT_GT(gain, 0);
	// The score bar fills just up to this share, and its count-up takes the same share of
	// countDuration. A fixed time would therefore be wrong for most scores.
	const float fraction = Menu::Game::Finish::barFraction(panel->starPositions, panel->starScores, state()->score);
	auto label = [panel](const char* name) { return panel->getDataset()->getObject<vessaui::LabelBase>(name)->getText(); };
	// Seconds since the count-up arrived.
	auto after = [&]() { return panel->countingTime - Menu::Game::Finish::countDuration * fraction; };
	// From here on the times count from the moment the score has arrived.
	ASSERT_TRUE(until([&] { return after() >= 0.0f; }, 60 * 4));
	EXPECT_EQ(dstr(state()->score), label("value_score"));
	EXPECT_FALSE(panel->getObject("icon_checkmark")->isVisible());
	// The task is ticked at one second; the currency counts up from two seconds for one more.
	ASSERT_TRUE(until([&] { return after() >= 0.95f; }, 120));
	EXPECT_FALSE(panel->getObject("icon_checkmark")->isVisible());
	ASSERT_TRUE(until([&] { return after() >= 1.05f; }, 120));
	EXPECT_TRUE(panel->getObject("icon_checkmark")->isVisible());
	EXPECT_EQ(dstr(currency - gain), label("value_currency"));
	// Halfway through the count, which runs from 2 to 3 seconds, the number must lie strictly
	// between start and end. This tells counting from a jump.
	ASSERT_TRUE(until([&] { return after() >= 2.5f; }, 120));
	const int halfway = std::atoi(label("value_currency").c_str());
	EXPECT_GT(halfway, currency - gain);
	EXPECT_LT(halfway, currency);
	// Just past the third second, when the count must have reached the full total.
	ASSERT_TRUE(until([&] { return after() >= 3.05f; }, 120));
	EXPECT_EQ(dstr(currency), label("value_currency"));
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelCheatsTest, TheResultsButtonsLeaveForTheLevelMapOrPlayTheLevelAgainFromTheShop)
{
	struct Case
	{
		const char* button;
		const char* scene;
	};
	// Playing again leads through the shop first and not straight back into the level.
	const Case cases[] = {{"button_ok", "Scene::Levels"}, {"button_replay", "Scene::Shop"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		winWithTheTask();
		ASSERT_FALSE(HasFatalFailure());
		click(results()->getObject(c.button));
		// The scene's name alone is not enough: the wait also covers the time in which the manager
		// is still setting the next scene up.
		ASSERT_TRUE(until([this] { return manager()->getSceneName() != "Scene::Game" && !manager()->settingUpScene; }, 60 * 6));
		frames(60);
		EXPECT_EQ(c.scene, manager()->getSceneName());
		// The level's name outlasts the change of scene, so the shop or the map still knows which
		// level was played.
		EXPECT_EQ("bertin_restaurant_1", state()->levelName);
		EXPECT_EQ(std::vector<std::string>(), errorLines());
	}
}

TEST_F(GameLevelCheatsTest, AnsweringYesToThePauseMenusQuestionsRestartsOrLeavesTheLevel)
{
	struct Case
	{
		const char* button;
		const char* scene;
	};
	const Case cases[] = {{"button_restart_level", "Scene::Shop"}, {"button_exit_level", "Scene::Levels"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		play("bertin_restaurant_1");
		ASSERT_NE(nullptr, scene);
		openPause();
		click(pauseObject(c.button));
		// The question is a dialog looked up at the scene manager by its name, not an object of
		// the pause menu.
		vantor::menu::Dialog* question = manager()->findDialog("menu/dialog/yes_no");
		ASSERT_TRUE(until([&] { return question->isVisible() && !question->isVisibilityAnimated(); }, 120));
		// The first button of the dialog is the yes.
		click(question->getObject("button_dialog_0"));
		ASSERT_TRUE(until([this] { return manager()->getSceneName() != "Scene::Game" && !manager()->settingUpScene; }, 60 * 6));
		frames(60);
		EXPECT_EQ(c.scene, manager()->getSceneName());
		EXPECT_EQ(std::vector<std::string>(), errorLines());
	}
}

TEST_F(GameLevelTest, TheHudPlacesTheMarksOfARegularAndOfABonusLevel)
{
	struct Case
	{
		const char* level;
		bool special;
		darray<float> positions;
	};
	// The first position is the start of the bar and belongs to no threshold. That leaves four
	// marks on a regular level and two on a bonus level.
	const Case cases[] = {{"bertin_restaurant_1", false, {0.0f, 0.45f, 0.65f, 0.85f, 1.0f}},
	                      {"bertin_restaurant_x1", true, {0.0f, 0.85f, 1.0f}}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.level);
		play(c.level);
		ASSERT_NE(nullptr, scene);
		auto* hud = dynamic_cast<Menu::Game::Gui*>(scene->guiMenu);
		ASSERT_NE(nullptr, hud);
		EXPECT_EQ(c.special, hud->specialLevel);
		EXPECT_EQ(c.positions, hud->starPositions);
		const darray<int32_t>& thresholds = state()->level->scores;
		// Level data may have fewer thresholds than marks, never more here.
		ASSERT_GT(thresholds.size(), 0);
		// Keeps the index n + 1 used below inside the list of positions.
		ASSERT_LE(thresholds.size(), c.positions.size() - 1);
		const float barWidth = hud->getObject("bottom_progress_score")->getWidth();
		for (int n = 0; n < thresholds.size(); ++n)
		{
			auto* label = hud->getDataset()->getObject<vessaui::Label>("bottom_label_score_star_" + dstr(n));
			EXPECT_TRUE(label->isVisible()) << n;
			EXPECT_EQ(dstr(thresholds[n]), label->getText()) << n;
			// Mark n belongs to position n + 1, because position 0 is the bar's start. On a bar
			// 200 wide the first mark of a regular level would stand at 0.45 * 200 = 90.
			EXPECT_FLOAT_EQ(c.positions[n + 1] * barWidth, hud->getObject("bottom_image_score_dash_" + dstr(n))->getX()) << n;
		}
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}

TEST_F(GameLevelCheatsTest, ThePauseMenusButtonsOpenItsPanelsOverIt)
{
	struct Case
	{
		const char* button;
		// The three getters return different menu types. Turning each result into the common base
		// lets one function pointer type hold all three, which works since the lambdas capture
		// nothing.
		vantor::menu::Base* (*panel)(Menu::Game::Pause*);
	};
	const Case cases[] = {{"button_settings", [](Menu::Game::Pause* p) { return static_cast<vantor::menu::Base*>(p->getSettings()); }},
	                      {"button_how_to_play", [](Menu::Game::Pause* p) { return static_cast<vantor::menu::Base*>(p->getHowToPlay()); }},
	                      {"button_more_games", [](Menu::Game::Pause* p) { return static_cast<vantor::menu::Base*>(p->getMoreGames()); }}};
	play("bertin_restaurant_1");
	ASSERT_NE(nullptr, scene);
	openPause();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		vantor::menu::Base* panel = c.panel(pause());
		ASSERT_NE(nullptr, panel);
		// The panel must be hidden before the click, or the wait after it would succeed without
		// the button doing anything.
		ASSERT_FALSE(panel->isVisible());
		click(pauseObject(c.button));
		EXPECT_TRUE(until([panel] { return panel->isVisible() && !panel->isVisibilityAnimated(); }, 120));
		EXPECT_TRUE(pause()->isVisible());
		// Closed directly and waited for, so that the next case clicks on a pause menu with
		// nothing over it.
		panel->hide();
		EXPECT_TRUE(until([panel] { return !panel->isVisible(); }, 120));
	}
	EXPECT_EQ(std::vector<std::string>(), errorLines());
}
