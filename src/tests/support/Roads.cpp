/*
 * Builds a fixed list of scripted walks through the game and hands it out through roads(), which
 * makes it once and keeps it. The upper helpers write player profiles as text, each later
 * restaurant's profile growing out of the one before it. The middle ones make steps, small named
 * actions that drive the running game and report success or failure. makeRoads joins both: a road
 * has one starting state and an ordered list of screens, and a screen's steps carry on from where
 * the screen before it stopped. Reordering, dropping or inserting a screen therefore changes what
 * the later ones start from.
 */
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "System/TempState.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "kelda/menu/game/Message.h"
#include "shell/support/PlayerFiles.h"
#include "support/RunningLevel.h"
#include "support/Screens.h"
#include "tarvos/Script.h"
#include "tarvos/game/MapObject.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/EditBox.h"
#include "vessaui/Object.h"

// The table of roads: which profile each starts from and how a player reaches each screen.
namespace screens
{
	namespace
	{
		using driver::Step;
		using Values = std::map<std::string, std::string>;

		// These names are plain C strings, so joining one to a literal needs a std::string around
		// one side first, as afterFirstLevel does; two bare character pointers cannot be added.
		const char* const levelOne = "bertin_restaurant_1";
		const char* const levelTwo = "bertin_restaurant_2";
		const char* const bonusLevel = "bertin_restaurant_x1";
		// scriptError reports this text and the script-error road allows the same text in the log,
		// so both use this constant and cannot drift apart.
		const char* const galleryScriptError = "gallery: a script error shown on purpose";

		// profile.cfg as the game writes it, with one profile "Mira" of these values over a new player's.
		std::string profile(const Values& values)
		{
			// The defaults describe a new player with just the first level unlocked. A caller
			// names the few keys that differ and inherits the rest, which is why planted({}) is
			// already a usable start.
			Values all = {{"Currency", "0"},
			              {"Difficulty", "Normal"},
			              {"EntertainerPromptDisplayed", "0"},
			              {"IntroSeen", "0"},
			              {"ItemSetGroups", ""},
			              {"ItemSetInterchangeables", ""},
			              {"ItemsServed", ""},
			              {"ItemsUsed", ""},
			              {"LevelsCompletedNoUpgrades", ""},
			              {"LevelsMouseFound", ""},
			              {"LevelsScores", ""},
			              {"LevelsSecretsFound", ""},
			              {"LevelsSolved", ""},
			              {"LevelsStars", ""},
			              {"LevelsTaskCompleted", ""},
			              {"LevelsUnlocked", levelOne},
			              {"MapsNewMapItems", ""},
			              {"MetaDifficulty", "2"},
			              {"NewRecipesUnlocked", "0"},
			              {"StatBonusTips", "0"},
			              {"StatHappyCustomers", "0"},
			              {"StatQuickOrders", "0"},
			              {"StatWalkedTime", "0"},
			              {"UnlockedGifts", ""},
			              {"UpgradableLevels", ""},
			              {"UpgradedItemSetUpgradeBoosts", ""}};
			// The caller's values replace the defaults. Indexing also inserts a key the defaults
			// lack, so a misspelt key shows up as an extra line in the text while the default it
			// was meant to replace stays in force.
			for (const auto& [key, value] : values)
			{
				all[key] = value;
			}
			// The selected name and the profile's own heading are both "Mira" and belong together.
			// The cheat roads also put this name into their config, so a rename has to reach the
			// cheats list in makeRoads too.
			std::string text = "[Version]:1.4.0\n\n[Selected]:Mira\nFullscreen:0\nLanguage:\nMusicVolume:0.400000\nSoundVolume:0.700000\n\n"
			                   "[Profile]:Mira\n";
			// A std::map iterates in key order, so the lines come out sorted by key however the
			// caller wrote them, and equal values give exactly equal text. The damaged-profile
			// road relies on that when it calls this function twice for one backup.
			for (const auto& [key, value] : all)
			{
				// Key and value are written as they are, with no escaping, so a value must not
				// contain a line break. Lists inside a value are separated by tabs, as list()
				// joins them.
				text += key + ":" + value + "\n";
			}
			return text;
		}

		// Joins entries with tabs. An entry may itself be a joined list: {"a\tb", "c"} gives
		// "a\tb\tc", flat, which lets the restaurant helpers extend an existing profile value
		// without splitting it first. No entries give an empty string.
		std::string list(const std::vector<std::string>& entries)
		{
			std::string result;
			for (const std::string& entry : entries)
			{
				// The tab goes in front of an entry once something has been written, so there is
				// none at either end of an ordinary list. The parentheses matter: + binds tighter
				// than ?:, and without them the entry would belong to the tab branch alone and the
				// first one would be lost.
				result += (result.empty() ? "" : "\t") + entry;
			}
			return result;
		}

		// Mira has played the first level once: three stars and its task, the next two levels open.
		const Values afterFirstLevel = {
		    {"Currency", "40"},
		    {"ItemsServed", "soup\t3"},
		    {"ItemsUsed", "soup"},
		    {"LevelsCompletedNoUpgrades", levelOne},
		    {"LevelsScores", std::string(levelOne) + "\t470"},
		    {"LevelsSolved", levelOne},
		    {"LevelsStars", std::string(levelOne) + "\t3"},
		    {"LevelsTaskCompleted", levelOne},
		    {"LevelsUnlocked", list({levelOne, levelTwo, bonusLevel})},
		    {"StatHappyCustomers", "3"},
		    // Three soups served unlock the pumpkin soup: it waits to be offered in the next shop.
		    {"UpgradedItemSetUpgradeBoosts", "soups_pumpkin"},
		};

		// Every level of the restaurant finished: (level, score, stars); the bonus levels show no stars.
		struct Finished
		{
			const char* level;
			// Score and stars are kept as text because everyLevelFinished copies them into the
			// profile unchanged and nothing calculates with them.
			const char* score;
			const char* stars;
		};
		// Ten numbered levels and five bonus levels. makeRoads walks this table a second time to
		// list what was solved before the exams, so a row added here changes those roads as well.
		const Finished finishedLevels[] = {
		    {levelOne, "470", "3"},
		    {levelTwo, "560", "3"},
		    {"bertin_restaurant_3", "520", "2"},
		    {"bertin_restaurant_4", "380", "1"},
		    {"bertin_restaurant_5", "950", "3"},
		    {"bertin_restaurant_6", "900", "2"},
		    {"bertin_restaurant_7", "600", "1"},
		    {"bertin_restaurant_8", "910", "3"},
		    {"bertin_restaurant_9", "820", "2"},
		    {"bertin_restaurant_10", "470", "1"},
		    {bonusLevel, "230", "1"},
		    {"bertin_restaurant_x2", "330", "1"},
		    {"bertin_restaurant_x3", "240", "1"},
		    {"bertin_restaurant_x4", "460", "1"},
		    {"bertin_restaurant_x5", "510", "1"},
		};

		// Every level played: three, two and one stars, every task done, the mice of the first levels found.
		Values everyLevelFinished()
		{
			// Three lists grow side by side in the table's order. This one takes a single entry
			// per level, the other two take a name followed by its value.
			std::vector<std::string> levels;
			std::vector<std::string> scores;
			std::vector<std::string> stars;
			for (const Finished& finished : finishedLevels)
			{
				levels.emplace_back(finished.level);
				// Name and score go in as neighbouring entries, so the first two rows join to
				// "bertin_restaurant_1\t470\tbertin_restaurant_2\t560". The pairing rests on
				// position alone: one entry too few would shift each name and value after it.
				scores.insert(scores.end(), {finished.level, finished.score});
				stars.insert(stars.end(), {finished.level, finished.stars});
			}
			// Solved, task done and unlocked share the same list of names. Keys left out here keep
			// profile()'s defaults; among them is the upgrade boost that afterFirstLevel sets, so
			// the roads built on this profile do not wait for the new product dialog in the shop.
			return {
			    {"Currency", "120"},
			    {"ItemsServed", "soup\t12"},
			    {"ItemsUsed", "soup"},
			    {"LevelsMouseFound", list({levelOne, levelTwo, "bertin_restaurant_3"})},
			    {"LevelsScores", list(scores)},
			    {"LevelsSolved", list(levels)},
			    {"LevelsStars", list(stars)},
			    {"LevelsTaskCompleted", list(levels)},
			    {"LevelsUnlocked", list(levels)},
			    {"StatHappyCustomers", "12"},
			};
		}

		// The first restaurant finished and the fish house open up to the given level (its levels before it
		// solved with three, two and one stars, its bonus levels on the way open).
		Values fishHouseOpen(int upTo)
		{
			// Works on a fresh copy of the first restaurant's values, so one call cannot affect
			// another. Entries this function does not rewrite, such as the scores and the finished
			// tasks, still speak of the first restaurant alone.
			Values values = everyLevelFinished();
			// The whole joined value becomes the vector's first entry and new names follow it.
			// list() later puts one tab between them, so the result reads as a single list.
			std::vector<std::string> unlocked = {values["LevelsUnlocked"]};
			std::vector<std::string> solved = {values["LevelsSolved"]};
			std::vector<std::string> stars = {values["LevelsStars"]};
			for (int n = 1; n <= upTo; ++n)
			{
				const std::string level = "marisel_restaurant_" + std::to_string(n);
				unlocked.push_back(level);
				// The level upTo itself is opened but not solved. With upTo at 1 nothing is added
				// to the solved levels or the stars; with 10 the exam is open and still to be won.
				if (n < upTo)
				{
					solved.push_back(level);
					// Cycles the stars by the level number: n = 1 gives 2, n = 2 gives 1, n = 3
					// gives 3, and then again from the start. The result stays between one and
					// three for any positive n.
					stars.insert(stars.end(), {level, std::to_string(3 - n % 3)});
				}
				// Each solved odd level up to the seventh opens one bonus level. The integer
				// division numbers them: 1 gives x1, 3 gives x2, 5 gives x3 and 7 gives x4. The
				// ninth is left out, so x5 stays closed even with upTo at 10, and a caller that
				// wants it adds it.
				if (n % 2 == 1 && n < upTo && n < 9)
				{
					unlocked.push_back("marisel_restaurant_x" + std::to_string(n / 2 + 1));
				}
			}
			// The purse is larger once at least one level of this restaurant is solved. It
			// replaces the amount of the profile this one was built from.
			values["Currency"] = upTo > 1 ? "420" : "60";
			// The extended lists go back over the ones they started with. Until these assignments
			// the map still holds the first restaurant's state.
			values["LevelsUnlocked"] = list(unlocked);
			values["LevelsSolved"] = list(solved);
			values["LevelsStars"] = list(stars);
			return values;
		}

		// Both first restaurants finished and the trattoria open up to the given level (its levels before it
		// solved with three, two and one stars).
		Values trattoriaOpen(int upTo)
		{
			// fishHouseOpen(10) stops with the exam unsolved and x5 closed, so the three lists
			// below add what finishing the fish house still takes. Its bonus levels x1 to x4
			// remain open but unsolved.
			Values values = fishHouseOpen(10);
			std::vector<std::string> unlocked = {values["LevelsUnlocked"], "marisel_restaurant_x5"};
			std::vector<std::string> solved = {values["LevelsSolved"], "marisel_restaurant_10", "marisel_restaurant_x5"};
			// This list alternates names and stars, so each level added by hand brings its own
			// number: three for the exam and one for the bonus level.
			std::vector<std::string> stars = {values["LevelsStars"], "marisel_restaurant_10", "3", "marisel_restaurant_x5", "1"};
			// Unlike the fish house's loop, this one opens no bonus levels. The road that shows
			// the trattoria's bonus days unlocks them itself.
			for (int n = 1; n <= upTo; ++n)
			{
				const std::string level = "tomaso_restaurant_" + std::to_string(n);
				unlocked.push_back(level);
				// The last level of the range is open and unsolved, as in fishHouseOpen:
				// trattoriaOpen(2) has the first day solved and the second ready to play.
				if (n < upTo)
				{
					solved.push_back(level);
					stars.insert(stars.end(), {level, std::to_string(3 - n % 3)});
				}
			}
			// Replaces the fish house's amount that came with the copied values; trattoriaOpen(1)
			// leaves 120 and any later day 380.
			values["Currency"] = upTo > 1 ? "380" : "120";
			values["LevelsUnlocked"] = list(unlocked);
			values["LevelsSolved"] = list(solved);
			values["LevelsStars"] = list(stars);
			return values;
		}

		// The first three restaurants finished and the market open up to the given level (its levels before it
		// solved with three, two and one stars).
		Values marketOpen(int upTo)
		{
			// Two restaurants are already nested in this call: trattoriaOpen(10) itself builds on
			// fishHouseOpen(10). A change to either of those profiles reaches each market road as
			// well.
			Values values = trattoriaOpen(10);
			// The trattoria's loop opens its ten days but none of its bonus levels, so x5 is added
			// to all three lists here. Its exam is already unlocked and only needs solving and its
			// stars.
			std::vector<std::string> unlocked = {values["LevelsUnlocked"], "tomaso_restaurant_x5"};
			std::vector<std::string> solved = {values["LevelsSolved"], "tomaso_restaurant_10", "tomaso_restaurant_x5"};
			std::vector<std::string> stars = {values["LevelsStars"], "tomaso_restaurant_10", "3", "tomaso_restaurant_x5", "1"};
			// The same pattern once more: marketOpen(4) solves days one to three with two, one and
			// three stars and leaves the fourth open.
			for (int n = 1; n <= upTo; ++n)
			{
				const std::string level = "farmer_market_" + std::to_string(n);
				unlocked.push_back(level);
				if (n < upTo)
				{
					solved.push_back(level);
					stars.insert(stars.end(), {level, std::to_string(3 - n % 3)});
				}
			}
			// Overwrites the trattoria's amount, with 140 for a player who has just arrived at the
			// market and 400 from the second day on.
			values["Currency"] = upTo > 1 ? "400" : "140";
			values["LevelsUnlocked"] = list(unlocked);
			values["LevelsSolved"] = list(solved);
			values["LevelsStars"] = list(stars);
			return values;
		}

		// What the end of a level hands the level map: the levels it unlocked, the level last chosen.
		Step handOver(const std::vector<std::string>& unlocked, const std::string& selected)
		{
			// The lambda copies both arguments, because a step runs long after the function that
			// made it has returned and references to them would dangle by then.
			return {"hand the level map its levels", [=](driver::GameDriver& game)
			        {
				        // The cast gives null when there is no temporary state and also when it is
				        // of another type. Either way the step fails here and the road does not go
				        // on without the hand-over.
				        auto* temp = dynamic_cast<System::TempState*>(kelda::currentTempState());
				        if (temp == nullptr)
				        {
					        return false;
				        }
				        // Emptying the list first makes the result exactly the names given. An
				        // empty argument therefore means that nothing was newly unlocked, which
				        // several roads use to set just the selected level.
				        temp->newlyUnlockedLevels.clear();
				        for (const std::string& level : unlocked)
				        {
					        temp->newlyUnlockedLevels.add(level.c_str());
				        }
				        // The roads call this on the title, before the click on Play, so the value
				        // is in place when the level map opens. They pass a level of the region
				        // whose page they want to see, or the exam just won.
				        temp->selectedLevelName = selected.c_str();
				        return game.step(1);
			        }};
		}

		// The defaulted config keeps the common call short. The allowed log lines start out empty,
		// and a road that expects a warning sets them on the returned object before using it.
		Start planted(const Values& values, std::vector<std::pair<std::string, std::string>> config = {})
		{
			return {profile(values), {}, std::move(config), {}};
		}

		// The result is a step to be run later; calling this function does nothing to the game
		// yet.
		Step escapeLogos()
		{
			return {"skip the logos", [](driver::GameDriver& game)
			        {
				        // Escape is of no use before the logos are up, so the step waits for their
				        // scene first and fails if it does not come.
				        if (!game.waitForScene("Scene::Logos", 300))
				        {
					        return false;
				        }
				        // One key press may not end the logos, so Escape is repeated, with nine
				        // frames between presses, for at most 120 rounds or 1080 frames. The loop
				        // stops as soon as another scene is current, so no further presses reach
				        // that scene.
				        for (int i = 0; i < 120 && game.sceneName() == "Scene::Logos"; ++i)
				        {
					        game.pressKey(vessa::Key::Escape);
					        game.step(9);
				        }
				        // The loop also ends when its rounds run out, so success is read from the
				        // scene itself and not from the count.
				        return game.sceneName() != "Scene::Logos";
			        }};
		}

		// The dataset names the menu that holds the box; the box's own name is fixed, so this
		// works for a menu whose entry field is called "editbox_entry".
		Step typeName(const std::string& dataset, const std::string& name)
		{
			return {"type the name " + name, [=](driver::GameDriver& game)
			        {
				        // The click comes before any key, to put the input into the box; if it
				        // cannot be made the step ends without typing.
				        if (!game.click(dataset, "editbox_entry"))
				        {
					        return false;
				        }
				        // Null when the object is missing or is no edit box. The lines below test
				        // for that, so the step then reports failure.
				        auto* box = dynamic_cast<vessaui::EditBox*>(game.findObject(dataset, "editbox_entry"));
				        // Deletes whatever name the box already offers, one character at a time.
				        // The bound of 30 keeps the loop finite should the box refuse to empty,
				        // and the final comparison then catches the leftover.
				        for (int i = 0; i < 30 && box != nullptr && !box->getText().empty(); ++i)
				        {
					        game.pressKey(vessa::Key::Backspace);
				        }
				        game.typeText(name);
				        // Compares the whole text, so a character the box dropped or altered fails
				        // the step here and not in some later screen.
				        return box != nullptr && box->getText() == name.c_str();
			        }};
		}

		// The lesson's step of that number is open: its bubble shows and only its object takes a click.
		bool lessonStepOpen(int index)
		{
			kelda::GameState* state = kelda::currentGameState();
			kelda::TempState* temp = kelda::currentTempState();
			// Two counters have to agree: for index 2 the temporary state must be at 2 while the
			// game state is still at 1. Missing states give false, so the function can be polled
			// before a level exists.
			return state != nullptr && temp != nullptr && state->tutorialActive && temp->tutorialStepIndex == index &&
			       state->tutorialStepIndex == index - 1;
		}

		// A bubble of the level's message menu shows the text key at full view.
		bool messageShown(driver::GameDriver& game, const std::string& key)
		{
			// Scene and menu are looked up on each call, as the message is polled across frames
			// while they may change.
			vantor::scene::Base* scene = vantor::sceneManager->getScene();
			auto* menu = (scene != nullptr ? dynamic_cast<kelda::menu::game::Message*>(scene->getMenu("menu/game/message")) : nullptr);
			// The window at position i and the container numbered i belong to the same bubble,
			// which is how the text key from one is matched with the visibility of the other. With
			// no menu the loop does not run and the answer is false.
			for (int i = 0; menu != nullptr && i < menu->getWindows().size(); ++i)
			{
				vessaui::Object* container = game.findObject("menu/game/message", "container_message_" + std::to_string(i));
				// Full alpha is required on top of visibility, so a bubble still fading in or
				// already fading out does not count and a picture taken next shows it solid.
				if (menu->getWindows()[i].textKey == key.c_str() && container != nullptr && container->isDerivedVisible() &&
				    container->getAlpha() == 255)
				{
					return true;
				}
			}
			return false;
		}

		// Takes a text key and not the displayed text, so the step does not depend on the
		// language.
		Step message(const std::string& key)
		{
			// The outer lambda holds its own copy of the key. The inner one can refer to it, since
			// waitUntil calls it while the outer one is still running.
			return {"wait for the bubble " + key, [=](driver::GameDriver& game)
			        { return game.waitUntil([&]() { return messageShown(game, key); }, "the bubble " + key, 900); }};
		}

		// The first level's lesson as a new player follows it: the pot, the first guest, the register; done
		// once the guest has paid.
		Step followTheLesson()
		{
			return {"follow the first level's lesson", [](driver::GameDriver& game)
			        {
				        using State = kelda::game::Customer::State;
				        // Filled in the middle of the chain below, once the lesson has reached its
				        // guest; before that there may be nobody to find.
				        kelda::game::Customer* guest = nullptr;
				        kelda::GameState* state = kelda::currentGameState();
				        // Remembers the score on entry, so the payment is recognised by a rise and
				        // not by a fixed amount that depends on the order.
				        const int scoreBefore = state->score;
				        // The && chain is the script: it runs from left to right and stops at the
				        // first part that fails. Each click waits for its own lesson step, 2 for
				        // the pot, 3 for the guest and 4 for the register, because the lesson
				        // refuses clicks on other objects.
				        return game.waitUntil([]() { return lessonStepOpen(2); }, "the lesson's pot step", 900) &&
				               game.clickMapObject("pot") &&
				               game.waitUntil([]() { return lessonStepOpen(3); }, "the lesson's guest step", 1800) &&
				               (guest = driver::guestIn(State::WaitingForServe)) != nullptr && game.clickMapObject(guest) &&
				               game.waitUntil([]() { return lessonStepOpen(4); }, "the lesson's register step", 1800) &&
				               game.clickMapObject("checkout") &&
				               game.waitUntil([&]() { return state->score > scoreBefore; }, "the first guest's payment", 1800);
			        }};
		}

		// The tray filled with soups from the pot: the HUD shows the score and a full tray.
		Step fillTheTray()
		{
			// Has to follow followTheLesson: that step returns when the score rises, at which
			// point the lesson may still be running.
			return {"fill the tray", [](driver::GameDriver& game)
			        {
				        kelda::GameState* state = kelda::currentGameState();
				        // While the lesson is active it decides which object takes a click, so
				        // free clicks on the pot have to wait for its end.
				        if (!game.waitUntil([&]() { return !state->tutorialActive; }, "the lesson's end", 1800))
				        {
					        return false;
				        }
				        // Each round fetches one soup, and the loop ends early when the tray is
				        // full. Eight is an upper bound that keeps a tray that never fills from
				        // looping on; the final wait then fails.
				        for (int i = 0; i < 8 && !state->isInventoryFull(); ++i)
				        {
					        // Waiting for an idle cook before each click makes the orders run one
					        // after another. A timeout or a refused click ends the step at once.
					        if (!game.waitUntil(driver::cookIdle, "the cook idle", 1800) || !game.clickMapObject("pot"))
					        {
						        return false;
					        }
				        }
				        // The last soup flies into the HUD's tray.
				        return game.waitUntil([&]() { return driver::cookIdle() && state->isInventoryFull(); }, "the tray full", 1800) &&
				               game.step(45);
			        }};
		}

		// The mouse moved onto the map object and left there until its glow has risen to full strength.
		Step restTheMouseOn(const std::string& id)
		{
			// Copies the name into the lambda, where it is looked up only when the step runs,
			// since the level's map does not exist while the roads are being built.
			return {"rest the mouse on " + id, [=](driver::GameDriver& game)
			        {
				        // Without a running level there is no map, and with an unknown name no
				        // object; both end in the same null test and fail the step.
				        kelda::game::Map* map = driver::runningMap();
				        tarvos::game::MapObject* object = (map != nullptr ? map->getMapObject(id.c_str()) : nullptr);
				        if (object == nullptr)
				        {
					        return false;
				        }
				        // Sends a movement without a button, so the object is hovered but not
				        // used. The object's centre is in view coordinates and the event wants
				        // window coordinates, hence the conversion.
				        game.queueMouse(vessa::Window::MouseInputEvent::Type::Move,
				                        game.viewToWindow(driver::GameDriver::mapObjectCentre(object)));
				        // Half a second is turned into frames for the glow to rise. The hover test
				        // comes second in the && because it means something only after those
				        // frames have processed the movement.
				        return game.step(game.framesIn(0.5f)) && object->isHovered();
			        }};
		}

		// The level's clock past the first autosave.
		Step levelTimePast(double seconds)
		{
			// The label drops the fraction, so 16.0 reads as "16 s"; the comparison below still
			// uses the exact value. Besides passing the autosave, several roads use this step to
			// take a picture at a set time of the level.
			return {"wait for the level's clock to pass " + std::to_string((int)seconds) + " s", [=](driver::GameDriver& game)
			        {
				        // The limit grows with the target: 16 seconds allow 960 + 1800 = 2760
				        // frames and 40 seconds allow 4200. The fixed 1800 leave room for a clock
				        // that does not start at once or stands still for a while.
				        return game.waitUntil(
				            [&]
				            {
					            // Asked for again on each poll, so a level that is not up yet
					            // merely counts as not there yet.
					            kelda::GameState* state = kelda::currentGameState();
					            return state != nullptr && state->time >= seconds;
				            },
				            "the level's clock", (int)(seconds * 60.0) + 1800);
			        }};
		}

		// The save folder moved to (or back from) a folder beside it: leaving a level discards its save,
		// as it should; a save kept through that stands for the one a crash leaves.
		Step moveSaves(const std::string& from, const std::string& to)
		{
			// The resume road uses this twice: once in the running level to put the save aside,
			// and once on the level map to bring it back. The first move has to come before the
			// exit and the second after it.
			return {"move the save folder " + from + " to " + to, [=](driver::GameDriver& game)
			        {
				        const std::filesystem::path user(game.userFolder());
				        // The overloads that take an error code report failure through it and do
				        // not throw, so a failed move becomes a failed step.
				        std::error_code failed;
				        // A leftover target from an earlier run is cleared away first, since a
				        // folder cannot be renamed onto one that still has contents.
				        std::filesystem::remove_all(user / to, failed);
				        // Writes its own outcome over the error code of the line above, so the
				        // step's result speaks of the rename. A source folder that does not exist
				        // is an error here, which also shows that the level had written no save.
				        std::filesystem::rename(user / from, user / to, failed);
				        return !failed && game.step(1);
			        }};
		}

		// The achievement banner has slid in and out again.
		Step achievementPassed()
		{
			// Kept in a local so that the lambda can copy it.
			const std::string overlay = "menu/overlay/achievement_unlocked";
			return {"wait for the achievement banner to pass", [=](driver::GameDriver& game)
			        {
				        vessaui::Object* banner = game.findObject(overlay, "image");
				        // Two waits in this order: first the banner must be seen, then it must be
				        // gone. At rest it is already out of view, so the second wait alone would
				        // succeed before it ever appeared. With a height of 100 it counts as in
				        // view at a y of -99 and as out at -100.
				        return banner != nullptr &&
				               game.waitUntil([&]() { return banner->isDerivedVisible() && banner->getY() > -banner->getHeight(); },
				                              "the achievement banner in", 900) &&
				               game.waitUntil([&]() { return !banner->isAnimated() && banner->getY() <= -banner->getHeight(); },
				                              "the achievement banner out", 900);
			        }};
		}

		// No achievement banner in view for a second and a half: every queued one has passed.
		Step achievementsPassed()
		{
			// Differs from achievementPassed in that no banner has to come at all: a profile that
			// earns nothing passes after the quiet time. That makes it fit for afterTheBanners,
			// which roads with different profiles share.
			return {"wait for every achievement banner to pass", [](driver::GameDriver& game)
			        {
				        vessaui::Object* banner = game.findObject("menu/overlay/achievement_unlocked", "image");
				        // Lives outside the polled lambda and is captured by reference, so the
				        // count survives from one poll to the next.
				        int clear = 0;
				        return banner != nullptr && game.waitUntil(
				                                        [&]()
				                                        {
					                                        // Visible and not entirely above the top edge. A
					                                        // banner that is still sliding counts as in view.
					                                        const bool inView =
					                                            banner->isDerivedVisible() && banner->getY() > -banner->getHeight();
					                                        // One sighting sets the count back to nothing, even
					                                        // after 89 quiet polls. The short gap between two
					                                        // queued banners therefore does not pass for the end
					                                        // of the queue.
					                                        clear = (inView ? 0 : clear + 1);
					                                        return clear >= 90;
				                                        },
				                                        "no achievement banner", 1800);
			        }};
		}

		// A script error as the scripts report it: the error overlay lists it.
		Step scriptError()
		{
			return {"report a script error", [](driver::GameDriver& game)
			        {
				        // Goes through the reporting call directly, so no broken script is needed.
				        // The same line lands in the log, and the road that uses this step has to
				        // allow it.
				        tarvos::reportScriptError(galleryScriptError);
				        return game.step(1);
			        }};
		}

		// For screens that come to rest by themselves, such as menus and dialogs. The steps are
		// taken by value and moved on, so a caller can pass a braced list or a joined vector
		// alike.
		Screen settled(const std::string& name, const std::string& caption, std::vector<Step> steps)
		{
			return {name, caption, std::move(steps), Screen::Moment::Settled, true};
		}

		// For pictures where something keeps moving, such as a running level, the scrolling
		// credits or a wobbling button. The steps themselves must choose the moment, usually with
		// a frames() or levelTimePast() at the end.
		Screen now(const std::string& name, const std::string& caption, std::vector<Step> steps)
		{
			return {name, caption, std::move(steps), Screen::Moment::Now, true};
		}

		// Equal to now() except for the last flag. It serves the two screens that do not last: the
		// loading overlay and the glow under the resting mouse.
		Screen passing(const std::string& name, const std::string& caption, std::vector<Step> steps)
		{
			return {name, caption, std::move(steps), Screen::Moment::Now, false};
		}

		// A screen with nothing of a button class on it.
		Screen withoutButtons(Screen screen)
		{
			// The screen came in by value, so the flag changes on this copy, and the function can
			// be wrapped around settled() or now() where the road is written.
			screen.crawled = false;
			return screen;
		}

		// Clicks the button and waits until the dialog (or menu) has gone.
		std::vector<Step> answer(const std::string& dialog, const std::string& button)
		{
			// Waiting for the dialog to go matters to whatever follows: the next click is usually
			// meant for the menu beneath it. Most screens put this in front of their own steps to
			// leave the previous screen's dialog.
			return {driver::click(dialog, button), hidden(dialog)};
		}

		// Lets a road be written as one path plus another. The left side is a copy, so shared
		// paths such as toTheTitle stay unchanged. The right side must be spelled out as
		// std::vector<Step>{...}, since a bare braced list cannot stand beside +.
		std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
		{
			a.insert(a.end(), b.begin(), b.end());
			return a;
		}

		// Shared paths come first, then one push_back per road, in the order in which callers of
		// roads() see them. Building the table runs no step; the game is touched when a step's
		// function is called.
		std::vector<Road> makeRoads()
		{
			using driver::click;
			using driver::frames;
			using driver::scene;
			const std::string yesNo = "menu/dialog/yes_no";
			const std::string pause = "menu/game/pause";
			std::vector<Road> result;

			// The roads start from the title where they can: the logos and the first-start screen cost
			// every later screen of a road their frames again in the crawl.
			const std::vector<Step> toTheTitle = {escapeLogos(), scene("Scene::Title"), shown("menu/title")};
			// Needs a profile with more than one open level, such as afterFirstLevel. For a new
			// player Play goes straight into the level, and the wait for the level map would fail;
			// toTheFirstLevel is the path for that case.
			const std::vector<Step> toTheLevelMap =
			    toTheTitle + std::vector<Step>{click("menu/title", "button_play_now"), scene("Scene::Levels"), shown("menu/levels")};
			// The second level's shop, which offers the pumpkin soup the first level's soups unlocked.
			const std::vector<Step> toTheShop =
			    toTheLevelMap + std::vector<Step>{click("menu/levels", "button_bertin_restaurant_2"), shown("menu/play_level"),
			                                      click("menu/play_level", "button_play"), scene("Scene::Shop", 3000),
			                                      shown("menu/dialog/use_new_product")};
			// With one level open the title's Play leads straight into it; the HUD's opening bursts are over
			// after a second and a half.
			const std::vector<Step> toTheFirstLevel =
			    toTheTitle + std::vector<Step>{click("menu/title", "button_play_now"), scene("Scene::Game", 3000),
			                                   hidden("menu/overlay/loading"), frames(90)};

			// An empty Start plants no profile, so the logos lead to the entry of a first player.
			// The lesson's screens depend on one another: the pot's message, then the guest's
			// payment, then the tray, which cannot be filled while the lesson is on.
			result.push_back(
			    {"first-start",
			     Start{},
			     {
			         withoutButtons(settled("logos", "The maker's logo, the first of the logos (a click anywhere skips one)",
			                                 {scene("Scene::Logos", 120), opaque("scene/logos", "image_16_9", 600)})),
			         settled("profile-new-first", "A first start: the new player's name, difficulty and sound",
			                 {escapeLogos(), scene("Scene::ProfileNewFirst"), shown("menu/profile_new_first")}),
			         settled("difficulty-hard-warning", "The first-start screen's warning on choosing Hard",
			                 {click("menu/profile_new_first", "Difficulty_option_Hard"), shown("menu/dialog/difficulty_hard_warning")}),
			         passing("loading", "The loading overlay on the way into the first level",
			                 answer("menu/dialog/difficulty_hard_warning", "button_dialog_1") +
			                     std::vector<Step>{typeName("menu/profile_new_first", "Mira"), click("menu/profile_new_first", "button_ok"),
			                                       opaque("menu/overlay/loading", "loading_text")}),
			         now("level-opening", "The first level just started, as the loading screen leaves: the opening banner and the welcome",
			             {scene("Scene::Game", 3000), hidden("menu/overlay/loading"), opaque("scene/game", "image_restaurant_opened")}),
			         now("level-start-message", "The level's start message, the lesson's first step: the pot",
			             {message("texts.LevelStart_bertin_restaurant_1")}),
			         now("level-paid", "The first guest pays at the register: the score texts rise, the lesson ends",
			             {followTheLesson(), frames(20)}),
			         now("level-full-tray", "Mid-level: the tray full of soups, the score in the HUD", {fillTheTray()}),
			         // The crawl's first click moves the mouse away: the glow passes, the buttons are the full tray's.
			         passing("level-hover", "The mouse resting on the pot: the station under it glows", {restTheMouseOn("pot")}),
			     }});

			// All screens but the last two work over the same paused level, each first closing the
			// dialog or menu the one before it opened. In the yes/no dialog button_dialog_1 goes
			// back to the pause menu and button_dialog_0 leaves the level, so the level map has to
			// come after the others.
			result.push_back(
			    {"level",
			     planted({}),
			     {
			         settled("pause", "The pause menu",
			                 toTheFirstLevel + std::vector<Step>{click("menu/game/gui", "bottom_button_pause"), shown(pause)}),
			         settled("pause-restart-question", "The pause menu's question before a restart",
			                 {click(pause, "button_restart_level"), shown(yesNo)}),
			         settled("pause-exit-question", "The pause menu's question before leaving the level",
			                 answer(yesNo, "button_dialog_1") + std::vector<Step>{click(pause, "button_exit_level"), shown(yesNo)}),
			         settled("settings-level", "The settings from the pause menu",
			                 answer(yesNo, "button_dialog_1") + std::vector<Step>{click(pause, "button_settings"), shown("menu/settings")}),
			         settled("how-to-play-level", "How to play, from the pause menu",
			                 answer("menu/settings", "button_ok") +
			                     std::vector<Step>{click(pause, "button_how_to_play"), shown("menu/how_to_play")}),
			         settled("quit-level", "The quit question over a level",
			                 answer("menu/how_to_play", "button_ok") +
			                     std::vector<Step>{driver::quit(), driver::overlay("menu/overlay/quit")}),
			         settled("levels-fresh", "The level map of a new player",
			                 answer("menu/overlay/quit", "button_no") + std::vector<Step>{click(pause, "button_exit_level"),
			                                                                              click(yesNo, "button_dialog_0"),
			                                                                              scene("Scene::Levels"), shown("menu/levels")}),
			         settled("start-panel", "The start panel of the first level",
			                 {click("menu/levels", "button_bertin_restaurant_1"), shown("menu/play_level")}),
			     }});

			// The navigation menu stays open below the settings, the help and the quit question,
			// so each screen closes its predecessor and clicks the next entry. The credits come
			// last because they leave the title's scene.
			result.push_back(
			    {"returning",
			     planted(afterFirstLevel),
			     {
			         settled("title", "The title of a returning player", toTheTitle),
			         settled("navigation", "The navigation menu", {click("menu/title", "button_navigation"), shown("menu/navigation")}),
			         settled("settings-title", "The settings from the title",
			                 {click("menu/navigation", "button_settings"), shown("menu/settings")}),
			         settled("how-to-play", "How to play",
			                 answer("menu/settings", "button_ok") +
			                     std::vector<Step>{click("menu/navigation", "button_how_to_play"), shown("menu/how_to_play")}),
			         settled("quit", "The quit question over the title",
			                 answer("menu/how_to_play", "button_ok") +
			                     std::vector<Step>{click("menu/navigation", "button_exit"), driver::overlay("menu/overlay/quit")}),
			         now("credits", "The credits, two seconds into their scroll",
			             answer("menu/overlay/quit", "button_no") +
			                 std::vector<Step>{click("menu/navigation", "button_credits"), scene("Scene::Credits"), frames(120)}),
			     }});

			// Starts afresh from the title, with the same profile as the road above. The delete
			// question is left unanswered, so the profile is still there at the end of the road.
			result.push_back(
			    {"players",
			     planted(afterFirstLevel),
			     {
			         settled("language", "The language menu",
			                 toTheTitle + std::vector<Step>{click("menu/title", "button_localization"), shown("menu/localization")}),
			         settled("profiles", "The player list",
			                 answer("menu/localization", "button_cancel") +
			                     std::vector<Step>{click("menu/title", "button_change_player"), shown("menu/profiles")}),
			         settled("profile-new", "A new player's name and difficulty",
			                 {click("menu/profiles", "button_add"), shown("menu/profile_new")}),
			         settled("profile-delete-question", "The question before deleting a player",
			                 answer("menu/profile_new", "button_cancel") +
			                     std::vector<Step>{click("menu/profiles", "button_delete"), shown(yesNo)}),
			     }});

			// The config entry beside the profile turns the menu's button on for this road; the
			// other roads start without it. The second screen allows one second for the chosen
			// game to open.
			result.push_back(
			    {"more-games",
			     planted(afterFirstLevel, {{"MoreGamesEnabled", "1"}}),
			     {
			         settled("more-games", "More games (in a build that offers them)",
			                 toTheTitle + std::vector<Step>{click("menu/title", "button_navigation"),
			                                                click("menu/navigation", "button_more_games"), shown("menu/more_games")}),
			         settled("more-games-chosen", "More games with a game chosen: its picture framed, its name and description open",
			                 {click("menu/more_games", "button_game_4"), frames(60)}),
			     }});

			// The order is a purchase told step by step. The offered product has to be answered
			// before the shop can be used, and the stove is bought with button_dialog_0. Clicking
			// it again shows the price of the level after, which the rest of the 40 in the profile
			// does not cover, and button_dialog_1 backs out to show what was bought.
			result.push_back(
			    {"shop",
			     planted(afterFirstLevel),
			     {
			         settled("levels-after-first", "The level map after the first level: the next level and the bonus level open",
			                 toTheLevelMap),
			         settled("start-panel-bonus", "The bonus level's start panel",
			                 {click("menu/levels", "button_bertin_restaurant_x1"), shown("menu/play_level")}),
			         settled("start-panel-second", "The second level's start panel",
			                 answer("menu/play_level", "button_exit") +
			                     std::vector<Step>{click("menu/levels", "button_bertin_restaurant_2"), shown("menu/play_level")}),
			         settled("shop-new-product", "The shop offers the product the first level unlocked",
			                 {click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/dialog/use_new_product")}),
			         settled("shop-products", "The pre-level shop: the products", answer("menu/dialog/use_new_product", "button_dialog_0")),
			         settled("shop-product-group", "The pre-level shop: the soup pot's products",
			                 {driver::clickMapObject("pot"), driver::object("menu/game/shop", "button_item_set_group_0")}),
			         settled("shop-upgrades", "The pre-level shop: the upgrades",
			                 {click("menu/game/shop", "button_close_items"), click("menu/game/shop", "bottom_button_upgradables")}),
			         settled("shop-buy", "The pre-level shop: buying the stove's next level",
			                 {driver::clickMapObject("stove_upgradable"), shown("menu/dialog/buy_upgradable")}),
			         settled("shop-not-enough-money", "The pre-level shop: the level after it costs more than the player has",
			                 answer("menu/dialog/buy_upgradable", "button_dialog_0") +
			                     std::vector<Step>{driver::clickMapObject("stove_upgradable"), shown("menu/dialog/buy_upgradable")}),
			         settled("shop-upgraded", "The pre-level shop: the stove at its next level, bought",
			                 answer("menu/dialog/buy_upgradable", "button_dialog_1")),
			     }});

			// A level with a game in progress, as after a crash: its start panel offers to continue or start over.
			result.push_back(
			    {"resume",
			     planted(afterFirstLevel),
			     {
			         settled("start-panel-resume", "The start panel of a level with a saved game in progress: continue or start over",
			                 toTheShop + answer("menu/dialog/use_new_product", "button_dialog_0") +
			                     std::vector<Step>{click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
			                                       hidden("menu/overlay/loading"), levelTimePast(16.0), moveSaves("save", "save.kept"),
			                                       click("menu/game/gui", "bottom_button_pause"), shown(pause),
			                                       click(pause, "button_exit_level"), click(yesNo, "button_dialog_0"),
			                                       scene("Scene::Levels"), shown("menu/levels"), moveSaves("save.kept", "save"),
			                                       click("menu/levels", "button_back"), scene("Scene::Title"), shown("menu/title"),
			                                       click("menu/title", "button_play_now"), scene("Scene::Levels"), shown("menu/levels"),
			                                       click("menu/levels", "button_bertin_restaurant_2"), shown("menu/play_level")}),
			     }});

			// The level map page by page: its arrows turn a whole page at a time.
			result.push_back(
			    {"level-map-pages",
			     planted(afterFirstLevel),
			     {
			         settled("levels-page-2", "The level map's second page, one turn of the right arrow",
			                 toTheLevelMap + std::vector<Step>{click("menu/levels", "button_arrow_right")}),
			         settled("levels-page-3", "The level map's third page, a second turn of the right arrow",
			                 {click("menu/levels", "button_arrow_right")}),
			         settled("levels-page-4", "The level map's fourth page, a third turn of the right arrow: the market, still locked",
			                 {click("menu/levels", "button_arrow_right")}),
			         settled("levels-page-5", "The level map's fifth page, a fourth turn of the right arrow: the regions still to come",
			                 {click("menu/levels", "button_arrow_right")}),
			         settled("levels-page-1", "The level map's first page again, four turns of the left arrow",
			                 {click("menu/levels", "button_arrow_left"), click("menu/levels", "button_arrow_left"),
			                  click("menu/levels", "button_arrow_left"), click("menu/levels", "button_arrow_left")}),
			     }});

			// Every upgradable at its top level: the achievement for every kitchen fully upgraded comes with the shop.
			Values topLevel = afterFirstLevel;
			// The list alternates "region|upgradable" with its level, ten pairs over four regions.
			// The road below waits for an achievement banner, and that step fails if none comes,
			// so an upgradable added to the game may have to be added here as well.
			topLevel["UpgradableLevels"] =
			    list({"bertin_restaurant|stove_upgradable", "2", "bertin_restaurant|tray_upgradable", "2",
			          "bertin_restaurant|flowers_upgradable", "2", "bertin_restaurant|tip_jar_upgradable", "2",
			          "marisel_restaurant|grill_hood_upgradable", "2", "marisel_restaurant|aquarium_upgradable", "2",
			          "tomaso_restaurant|oven_dome_upgradable", "2", "tomaso_restaurant|olive_tree_upgradable", "2",
			          "farmer_market|press_wheel_upgradable", "2", "farmer_market|awning_upgradable", "2"});
			// Built on a copy of afterFirstLevel, so toTheShop still meets the new product dialog
			// it waits for. achievementPassed comes last, which keeps the banner out of the
			// picture.
			result.push_back({"shop-top-level",
			                  planted(topLevel),
			                  {
			                      settled("shop-top-level", "The pre-level shop: every upgradable at its top level",
			                              toTheShop + answer("menu/dialog/use_new_product", "button_dialog_0") +
			                                  std::vector<Step>{click("menu/game/shop", "bottom_button_upgradables"), achievementPassed()}),
			                  }});

			// The recipe book opens a region's recipe with the region's tenth level: the profile says the first
			// and the third region's were solved, the second's not.
			Values recipeOpen = afterFirstLevel;
			// Replaces the list and does not extend it. The unlocked levels stay those of
			// afterFirstLevel, which is why toTheLevelMap still works for this profile.
			recipeOpen["LevelsSolved"] = list({levelOne, "bertin_restaurant_10", "tomaso_restaurant_10"});
			// The recipe pages are turned one by one, so the locked second page has to come
			// between the two open ones. The achievements are reached by going back to the level
			// map, as both books open from there.
			result.push_back(
			    {"collections",
			     planted(recipeOpen),
			     {
			         settled("recipes", "The recipe book: the first region's recipe unlocked",
			                 toTheLevelMap +
			                     std::vector<Step>{click("menu/levels", "button_recipes"), scene("Scene::Recipes"), shown("menu/recipes")}),
			         settled("recipes-locked", "The recipe book: a page still locked", {click("menu/recipes", "button_page_next")}),
			         settled("recipes-trattoria", "The recipe book: the trattoria's recipe with its spaghetti",
			                 {click("menu/recipes", "button_page_next")}),
			         settled("achievements", "The achievements",
			                 {click("menu/recipes", "button_back"), scene("Scene::Levels"), shown("menu/levels"),
			                  click("menu/levels", "button_achievements"), scene("Scene::Achievements"), shown("menu/achievements")}),
			         settled("achievement-selected", "The achievements: one selected",
			                 {click("menu/achievements", "button_achievement_mill")}),
			     }});

			// The first screen wants the banner itself, so it does not use toTheTitle; the wait
			// for the title's menu opens the second screen, followed by the wait for the banners
			// to pass. Later the 120 diamonds pay for the first gift, and what is left is too
			// little for the second.
			result.push_back(
			    {"finished",
			     planted(everyLevelFinished()),
			     {
			         withoutButtons(now("achievement-unlocked", "An achievement unlocked: its banner over the title",
			                            {escapeLogos(), scene("Scene::Title"), opaque("menu/overlay/achievement_unlocked", "image")})),
			         settled("levels-every-level-finished", "The level map with all fifteen levels finished (three, two and one stars)",
			                 {shown("menu/title"), click("menu/title", "button_play_now"), scene("Scene::Levels"), shown("menu/levels"),
			                  achievementsPassed()}),
			         settled("gifts", "The gifts", {click("menu/levels", "button_gifts"), scene("Scene::Gifts"), shown("menu/gifts")}),
			         settled("gift-selected", "The gifts: one selected, its price shown",
			                 {click("menu/gifts", "button_smartphone_locked")}),
			         settled("gift-bought", "The gifts: the selected one bought", {click("menu/gifts", "button_unlock")}),
			         settled("gifts-not-enough", "The gifts: one that costs more diamonds than the player has",
			                 {click("menu/gifts", "button_closet_locked"), click("menu/gifts", "button_unlock"), shown("menu/dialog/ok")}),
			         settled("achievements-earned", "The achievements of a player who finished every level: the earned ones in colour",
			                 answer("menu/dialog/ok", "button_dialog_0") +
			                     std::vector<Step>{click("menu/gifts", "button_back"), scene("Scene::Levels"), shown("menu/levels"),
			                                       click("menu/levels", "button_achievements"), scene("Scene::Achievements"),
			                                       shown("menu/achievements")}),
			     }});

			// The first restaurant's exam won: the level map opens the fish house's page and its first level
			// wobbles (for twenty seconds: these pictures are taken at a moment).
			const std::vector<Step> afterTheBanners = toTheTitle + std::vector<Step>{achievementsPassed()};
			// The hand-over takes place on the title: the first fish house level as newly
			// unlocked, the exam as the level last chosen. The 40 and 30 frames let the page and
			// the panel come into view before each picture, as neither screen waits for the
			// movement to end.
			result.push_back(
			    {"fish-house-unlock",
			     planted(fishHouseOpen(1)),
			     {
			         now("levels-region-unlocked", "After the first restaurant's exam: the map opens on the fish house's page, its first level wobbles",
			             afterTheBanners + std::vector<Step>{handOver({"marisel_restaurant_1"}, "bertin_restaurant_10"),
			                                                 click("menu/title", "button_play_now"), scene("Scene::Levels"),
			                                                 shown("menu/levels"), frames(40)}),
			         now("fish-house-start-panel", "The fish house's first level's start panel",
			             {click("menu/levels", "button_marisel_restaurant_1"), shown("menu/play_level"), frames(30)}),
			     }});
			// No new level is handed over here, just a selected one, so the map opens on the right
			// page without the unlocking. This profile has no product waiting, so the steps wait
			// for the shop menu directly and not for the dialog that toTheShop expects. The 900
			// frames are fifteen seconds at 60 a second.
			result.push_back(
			    {"fish-house",
			     planted(fishHouseOpen(10)),
			     {
			         settled("levels-second-page", "The level map's second page: the fish house with nine levels finished",
			                 afterTheBanners + std::vector<Step>{handOver({}, "marisel_restaurant_9"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels")}),
			         settled("fish-house-shop", "The fish house's shop: the grill hood and the aquarium",
			                 {click("menu/levels", "button_marisel_restaurant_10"), shown("menu/play_level"),
			                  click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/game/shop"),
			                  click("menu/game/shop", "bottom_button_upgradables")}),
			         settled("fish-house-buy", "The fish house's shop: buying the grill hood's next level",
			                 {driver::clickMapObject("grill_hood_upgradable"), shown("menu/dialog/buy_upgradable")}),
			         now("fish-house-kitchen", "The fish house's exam, fifteen seconds in: the morning rush at the pass, the regular by the net",
			             answer("menu/dialog/buy_upgradable", "button_dialog_0") +
			                 std::vector<Step>{click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
			                                   hidden("menu/overlay/loading"), frames(900)}),
			     }});
			// The fish house's exam won: the level map opens on the trattoria's page, its first level wobbling.
			result.push_back(
			    {"trattoria-unlock",
			     planted(trattoriaOpen(1)),
			     {
			         now("levels-trattoria-unlocked", "After the fish house's exam: the map opens on the trattoria's page, its first level wobbles",
			             afterTheBanners + std::vector<Step>{handOver({"tomaso_restaurant_1"}, "marisel_restaurant_10"),
			                                                 click("menu/title", "button_play_now"), scene("Scene::Levels"),
			                                                 shown("menu/levels"), frames(40)}),
			         now("trattoria-start-panel", "The trattoria's first level's start panel",
			             {click("menu/levels", "button_tomaso_restaurant_1"), shown("menu/play_level"), frames(30)}),
			     }});
			// The trattoria's second day from its button on the map: the map's third page, its shop and its
			// kitchen with the pasta pot and the pizza oven going.
			result.push_back(
			    {"trattoria-kitchen",
			     planted(trattoriaOpen(2)),
			     {
			         settled("levels-third-page", "The level map's third page: the trattoria with its first day finished",
			                 afterTheBanners + std::vector<Step>{handOver({}, "tomaso_restaurant_2"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels")}),
			         settled("trattoria-shop", "The trattoria's shop: the oven's dome and the olive tree",
			                 {click("menu/levels", "button_tomaso_restaurant_2"), shown("menu/play_level"),
			                  click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/game/shop"),
			                  click("menu/game/shop", "bottom_button_upgradables")}),
			         now("trattoria-kitchen", "The trattoria's second day, fifteen seconds in: pizza and pasta at the pass, the nonna on her way",
			             {click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000), hidden("menu/overlay/loading"),
			              frames(900)}),
			     }});

			// The market's second day from its button: its shop and its square with the corn grill going.
			result.push_back(
			    {"market-kitchen",
			     planted(marketOpen(2)),
			     {
			         settled("market-shop", "The market's shop: the press wheel and the awning",
			                 afterTheBanners + std::vector<Step>{handOver({}, "farmer_market_2"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels"),
                                                     click("menu/levels", "button_farmer_market_2"), shown("menu/play_level"),
                                                     click("menu/play_level", "button_play"),
			                                                     scene("Scene::Shop", 3000), shown("menu/game/shop"),
			                                                     click("menu/game/shop", "bottom_button_upgradables")}),
			         now("market-kitchen", "The market's second day, fifteen seconds in: corn on the grill, cheese bread at the counter",
			             {click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000), hidden("menu/overlay/loading"),
			              frames(900)}),
			     }});
			// The market's sixth day from its button: the juice window's own line beside the counter's.
			result.push_back(
			    {"market-juice",
			     planted(marketOpen(6)),
			     {
			         now("market-juice", "The market's sixth day, forty seconds in: guests at the counter and at the juice window",
			             afterTheBanners + std::vector<Step>{handOver({}, "farmer_market_6"), click("menu/title", "button_play_now"),
			                                                 scene("Scene::Levels"), shown("menu/levels"),
                                                     click("menu/levels", "button_farmer_market_6"), shown("menu/play_level"),
                                                     click("menu/play_level", "button_play"),
			                                                 scene("Scene::Shop", 3000), shown("menu/game/shop"),
			                                                 click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
			                                                 hidden("menu/overlay/loading"), levelTimePast(40)}),
			     }});

			// The trattoria's ninth day from its button: the espresso machine, the gelato cart, both tables and
			// the regular under the vine.
			result.push_back(
			    {"trattoria-dining",
			     planted(trattoriaOpen(9)),
			     {
			         now("trattoria-dining", "The trattoria's ninth day, forty-five seconds in: a family at the terrace table, the regular under the vine",
			             afterTheBanners + std::vector<Step>{handOver({}, "tomaso_restaurant_9"), click("menu/title", "button_play_now"),
			                                                 scene("Scene::Levels"), shown("menu/levels"),
			                                                 click("menu/levels", "button_tomaso_restaurant_9"), shown("menu/play_level"),
			                                                 click("menu/play_level", "button_play"),
			                                                 scene("Scene::Shop", 3000), shown("menu/game/shop"),
			                                                 click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
			                                                 hidden("menu/overlay/loading"), levelTimePast(45)}),
			     }});

			// The trattoria's exam won: the level map opens on the market's page, its first level wobbling; its
			// button leads to the start panel and into the square, where Mira greets the cook.
			result.push_back(
			    {"market-unlock",
			     planted(marketOpen(1)),
			     {
			         now("levels-market-unlocked", "After the trattoria's exam: the map opens on the market's page, its first level wobbles",
			             afterTheBanners + std::vector<Step>{handOver({"farmer_market_1"}, "tomaso_restaurant_10"),
			                                                 click("menu/title", "button_play_now"), scene("Scene::Levels"),
			                                                 shown("menu/levels"), frames(40)}),
			         now("market-start-panel", "The market's first level's start panel",
			             {click("menu/levels", "button_farmer_market_1"), shown("menu/play_level"), frames(30)}),
			         now("market-greeting", "The market's first day, two seconds in: Mira greets the cook",
			             {click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/game/shop"),
			              click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000), hidden("menu/overlay/loading"),
			              levelTimePast(2)}),
			     }});
			// The market's fourth page with its first days finished, and on to the fifth.
			result.push_back(
			    {"market-pages",
			     planted(marketOpen(4)),
			     {
			         settled("levels-fourth-page", "The level map's fourth page: the market with three days finished",
			                 afterTheBanners + std::vector<Step>{handOver({}, "farmer_market_4"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels")}),
			         settled("levels-fifth-page", "The level map's fifth page past the market: the regions still to come",
			                 {click("menu/levels", "button_arrow_right")}),
			     }});

			// The bonus days' visitors: each one's start panel, then the day played up to the visitor's order.
			auto playedTo = [&](double seconds)
			{
				// Starts from an open start panel and ends in the running level at the given time
				// of its clock. It goes through the shop without a product dialog, so it suits
				// profiles that have no new product waiting.
				return std::vector<Step>{click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/game/shop"),
				                         click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
				                         hidden("menu/overlay/loading"), levelTimePast(seconds)};
			};
			// Without a hand-over, as the bonus day's button is on the page the map shows first.
			// The second screen plays on from the panel the first one left open.
			result.push_back(
			    {"bonus-critic",
			     planted(everyLevelFinished()),
			     {
			         settled("start-panel-critic", "The critic's bonus day's start panel",
			                 afterTheBanners + std::vector<Step>{click("menu/title", "button_play_now"), scene("Scene::Levels"),
			                                                     shown("menu/levels"), click("menu/levels", "button_bertin_restaurant_x5"),
			                                                     shown("menu/play_level")}),
			         now("critic-ordering", "The critic's bonus day, forty seconds in: the food critic alone at the small table, ordering",
			             playedTo(40.0)),
			     }});
			Values harbourMasterOpen = fishHouseOpen(10);
			// fishHouseOpen opens the bonus levels x1 to x4 and no more, so the fifth is appended
			// here. The tab is the separator list() writes, and it is right because the value
			// already holds names.
			harbourMasterOpen["LevelsUnlocked"] += "\tmarisel_restaurant_x5";
			result.push_back(
			    {"bonus-harbour-master",
			     planted(harbourMasterOpen),
			     {
			         settled("start-panel-harbour-master", "The harbour master's bonus day's start panel",
			                 afterTheBanners + std::vector<Step>{click("menu/title", "button_play_now"), scene("Scene::Levels"),
			                                                     shown("menu/levels"), click("menu/levels", "button_marisel_restaurant_x5"),
			                                                     shown("menu/play_level")}),
			         now("harbour-master-ordering", "The harbour master's bonus day, twelve seconds in: the harbour master at the pass",
			             playedTo(12.0)),
			     }});

			// The trattoria's last three bonus days from their buttons: the siesta's, the card club's and the
			// taste of everything's start panels, then the taste of everything played to its second guest.
			Values trattoriaBonusOpen = trattoriaOpen(10);
			// trattoriaOpen unlocks none of its bonus levels, so the three shown by this road are
			// added one by one. The first two are not in its pictures and stay closed.
			for (const char* bonus : {"tomaso_restaurant_x3", "tomaso_restaurant_x4", "tomaso_restaurant_x5"})
			{
				trattoriaBonusOpen["LevelsUnlocked"] += std::string("\t") + bonus;
			}
			// Map buttons are named after their level with "button_" in front, so the level's name
			// is enough: "tomaso_restaurant_x3" leads to "button_tomaso_restaurant_x3". The
			// level's page must already be showing.
			auto startPanel = [](const char* level)
			{
				return std::vector<Step>{click("menu/levels", std::string("button_") + level), shown("menu/play_level")};
			};
			// Brings the map back from an open start panel. It is put in front of the next
			// startPanel, since the map's buttons are needed again.
			auto closed = std::vector<Step>{click("menu/play_level", "button_exit"), hidden("menu/play_level")};
			// playedTo plays whichever panel was opened last, so the taste of everything, the day
			// to be played, has to be the last of the three.
			result.push_back(
			    {"bonus-trattoria",
			     planted(trattoriaBonusOpen),
			     {
			         settled("start-panel-siesta", "The trattoria's bonus day before the siesta: its start panel",
			                 afterTheBanners + std::vector<Step>{handOver({}, "tomaso_restaurant_10"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels")} +
			                     startPanel("tomaso_restaurant_x3")),
			         settled("start-panel-card-club", "The nonnas' card club's start panel", closed + startPanel("tomaso_restaurant_x4")),
			         settled("start-panel-taste", "A taste of everything's start panel", closed + startPanel("tomaso_restaurant_x5")),
			         now("taste-of-everything", "A taste of everything, twenty seconds in: the terrace's first party waits for its two minestrones, the next guest walks in",
			             playedTo(20.0)),
			     }});

			// The market's five bonus days from their buttons: each one's start panel, then the school trip played
			// to its first children at the juice window.
			Values marketBonusOpen = marketOpen(10);
			// All five are missing from marketOpen's list and are added in the same way as the
			// trattoria's.
			for (const char* bonus : {"farmer_market_x1", "farmer_market_x2", "farmer_market_x3", "farmer_market_x4", "farmer_market_x5"})
			{
				marketBonusOpen["LevelsUnlocked"] += std::string("\t") + bonus;
			}
			// The panel of x5 comes before that of x4 on purpose: the last screen plays the day
			// whose panel is still open, and that is to be the school trip. Sorting these by
			// number would play another day under its caption.
			result.push_back(
			    {"bonus-market",
			     planted(marketBonusOpen),
			     {
			         settled("start-panel-early-birds", "The market's early birds: their bonus day's start panel",
			                 afterTheBanners + std::vector<Step>{handOver({}, "farmer_market_10"), click("menu/title", "button_play_now"),
			                                                     scene("Scene::Levels"), shown("menu/levels")} +
			                     startPanel("farmer_market_x1")),
			         settled("start-panel-back-to-the-fields", "Back to the fields' start panel", closed + startPanel("farmer_market_x2")),
			         settled("start-panel-two-hands", "Just two hands' start panel", closed + startPanel("farmer_market_x3")),
			         settled("start-panel-straight-from-the-field", "Straight from the field's start panel", closed + startPanel("farmer_market_x5")),
			         settled("start-panel-school-trip", "The school trip's start panel", closed + startPanel("farmer_market_x4")),
			         now("school-trip", "The school trip, twenty seconds in: children at the juice window, guests at the counter",
			             playedTo(20.0)),
			     }});

			// The built-in cheats of the pause menu (the profile named as the cheat profile) end a level at once
			// with the score and task wanted; without them each result would take a minute of play. One road
			// each: the crawl plays a screen's road again for every button.
			const std::vector<std::pair<std::string, std::string>> cheats = {{"CheatProfileName", "Mira"}};
			// Makes a new Start for each call, so the result roads share no state. The profile is
			// a new player's, as toTheFirstLevel needs it.
			auto cheating = [&]()
			{
				Start start = planted({}, cheats);
				// The first text is the log line to put up with, the second says why. The cheat
				// profile causes this warning, so each road started with the cheats needs the
				// entry.
				start.allowedLogLines = {{"[kelda] WARNING: Unlocking all levels.", "the cheat profile's level map says that it opens every level"}};
				return start;
			};
			// Returns a whole road with a single screen, and the name serves for both. The buttons
			// are the cheats to press in the pause menu before the day is won.
			auto result_ = [&](const std::string& name, const std::string& caption, const std::vector<std::string>& buttons)
			{
				std::vector<Step> steps = toTheFirstLevel + std::vector<Step>{click("menu/game/gui", "bottom_button_pause"), shown(pause)};
				// Pressed in the order given, all in the one open pause menu, so they shape the
				// result while the level is still undecided.
				for (const std::string& button : buttons)
				{
					steps.push_back(click(pause, button));
				}
				// Winning ends the level, so this comes after the cheats that set score and task.
				steps.push_back(click(pause, "button_cheat_win"));
				// The longer limit covers the end of the day between the click and the results
				// menu.
				steps.push_back(shown("menu/game/finish", 3000));
				return Road{name, cheating(), {settled(name, caption, steps)}};
			};
			// By these four roads' captions, each press of the score button is worth one star: one
			// here, two in the next road and three in the one after.
			result.push_back(result_("results-one-star-task-failed", "The results at the end of the count-up: one star, the task failed",
			                         {"button_cheat_fail_task", "button_cheat_score_plus"}));
			result.push_back(result_("results-two-stars", "The results at the end of the count-up: two stars",
			                         {"button_cheat_score_plus", "button_cheat_score_plus"}));
			result.push_back(
			    result_("results-three-stars-task-done", "The results at the end of the count-up: three stars, the task done",
			            {"button_cheat_complete_task", "button_cheat_score_plus", "button_cheat_score_plus", "button_cheat_score_plus"}));
			// Written out because result_ finishes with a win, while this road needs the losing
			// button and no other cheat.
			result.push_back(
			    Road{"results-level-failed",
			         cheating(),
			         {settled("results-level-failed", "The results of a failed level",
			                  toTheFirstLevel + std::vector<Step>{click("menu/game/gui", "bottom_button_pause"), shown(pause),
			                                                      click(pause, "button_cheat_lose"), shown("menu/game/finish", 3000)})}});

			// An exam won for the first time: its owner's line over the day, before the results. The cheats end
			// the day; the profile has both exams open and unsolved.
			Values examsOpen = fishHouseOpen(10);
			// fishHouseOpen(10) counts the first restaurant's exam as solved, and a win there
			// would no longer be the first. The list of solved levels is therefore built anew
			// without it.
			std::vector<std::string> solvedBeforeExams;
			for (const Finished& finished : finishedLevels)
			{
				// Wrapped in a std::string so that != compares the text; between two character
				// pointers it would compare addresses. This leaves 14 of the table's 15 names.
				if (std::string(finished.level) != "bertin_restaurant_10")
				{
					solvedBeforeExams.emplace_back(finished.level);
				}
			}
			// Levels one to nine of the fish house are solved and the tenth is not, which leaves
			// its exam to be won as well.
			for (int n = 1; n < 10; ++n)
			{
				solvedBeforeExams.push_back("marisel_restaurant_" + std::to_string(n));
			}
			// Only the solved levels are replaced. Both exams remain in the list of unlocked ones,
			// so their buttons can be clicked.
			examsOpen["LevelsSolved"] = list(solvedBeforeExams);
			struct Exam
			{
				// The region goes into the names of the road and its screen, and the level into
				// both its button on the map and the key of the closing message.
				std::string region, level, caption;
			};
			// Both exams share one profile and one path; they differ in the page of the map and in
			// the names. Each gets its own road, because winning the first would change what the
			// second starts from.
			for (const Exam& exam : {Exam{"diner", "bertin_restaurant_10", "The diner's exam won the first time: Bertin sends the cook to the fish house"},
			                         Exam{"fish-house", "marisel_restaurant_10",
			                              "The fish house's exam won the first time: Marisel's word of her friend in the hills"}})
			{
				// The map opens on the fish house's page.
				const std::vector<Step> toTheExamsPage =
				    exam.region == "diner" ? std::vector<Step>{click("menu/levels", "button_arrow_left")} : std::vector<Step>{};
				// Not made with cheating(), which plants a new player; this road needs the exams'
				// profile together with the same config. The allowed warning therefore has to be
				// set again.
				Start start = planted(examsOpen, cheats);
				start.allowedLogLines = {{"[kelda] WARNING: Unlocking all levels.", "the cheat profile's level map says that it opens every level"}};
				// Waits for the owner's message, not for the results menu, since the message comes
				// first and is the subject of the picture. The key is built from the level, for
				// example "texts.LevelEnd_bertin_restaurant_10".
				result.push_back(
				    {"exam-won-" + exam.region,
				     start,
				     {now("exam-won-" + exam.region, exam.caption,
				          afterTheBanners +
				              std::vector<Step>{click("menu/title", "button_play_now"), scene("Scene::Levels"), shown("menu/levels")} +
				              toTheExamsPage +
				              std::vector<Step>{click("menu/levels", "button_" + exam.level), shown("menu/play_level"),
				                                click("menu/play_level", "button_play"), scene("Scene::Shop", 3000), shown("menu/game/shop"),
				                                click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
				                                hidden("menu/overlay/loading"), frames(60), click("menu/game/gui", "bottom_button_pause"),
				                                shown(pause), click(pause, "button_cheat_win"), message("texts.LevelEnd_" + exam.level)})}});
			}

			// The profile damaged, its checked backup whole: the game loads the backup and says so once.
			Start damaged;
			// The space after \x7f is needed: a hex escape takes in each hex digit that follows,
			// and the next letter is one. There is also no zero byte, at which the assignment from
			// a C string would stop.
			damaged.profile = "\x93\x11\xfe\x02\x7f a damaged profile";
			// The companion is computed from exactly the text of the backup beside it. Both calls
			// have to get the same values, or the check would no longer match and the backup would
			// not count as whole.
			damaged.files = {{"profile.cfg.bkp", profile(afterFirstLevel)},
			                 {"profile.cfg.bkp.crc", shell::crcCompanion(profile(afterFirstLevel))}};
			// Loading the damaged profile writes a warning, which this road expects; the second
			// text gives the reason for allowing it.
			damaged.allowedLogLines = {{"^[ludra] WARNING: Profile file '*' cannot be read (*$", "the gallery plants a damaged profile to show the notice"}};
			// Waits for the notice on the title and not for the title's menu alone, since the
			// notice is what the picture is about. It is left unanswered.
			result.push_back({"damaged-profile",
			                  damaged,
			                  {settled("player-file-notice", "A damaged profile: the player is told that an older copy was loaded",
			                           {escapeLogos(), scene("Scene::Title"), shown("menu/dialog/ok")})}});

			Start broken = planted(afterFirstLevel);
			// The prefix is turned into a std::string so that the shared constant can be joined to
			// it. The allowed line thus follows the text that scriptError reports.
			broken.allowedLogLines = {{std::string("[tarvos] ERROR: ") + galleryScriptError, "the gallery reports it to show the script error overlay"}};
			// The title's menu is waited for before the error is reported, so the overlay appears
			// over a finished screen and not during the change from the logos.
			result.push_back(
			    {"script-error",
			     broken,
			     {
			         settled("script-error", "A script error: the error overlay",
			                 {escapeLogos(), scene("Scene::Title"), shown("menu/title"), scriptError(), shown("menu/overlay/lua_error")}),
			     }});

			// The diner's kitchen in the middle of a day, as the fish house's above: guests at the tables and in
			// the line with their orders and hearts, the whole kitchen in each window shape.
			result.push_back(
			    {"diner-kitchen",
			     planted(afterFirstLevel),
			     {
			         now("diner-kitchen", "The diner's second day, fifteen seconds in: guests at the tables and in the line with their orders and hearts",
			             toTheShop + answer("menu/dialog/use_new_product", "button_dialog_0") +
			                 std::vector<Step>{click("menu/game/shop", "bottom_button_play"), scene("Scene::Game", 3000),
			                                   hidden("menu/overlay/loading"), frames(900)}),
			     }});
			return result;
		}
	} // namespace

	// The one function here that code outside can call; the helpers above sit in an unnamed
	// namespace.
	const std::vector<Road>& roads()
	{
		// Built on the first call, and the language guarantees a single initialisation even with
		// several threads. Later calls return the same vector, so references into it stay valid
		// while the program runs. The first call must come after this file's global values, such
		// as afterFirstLevel, have been set up, which holds for calls made from main onwards.
		static const std::vector<Road> all = makeRoads();
		return all;
	}
} // namespace screens
