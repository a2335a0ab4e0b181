/*
 * Drives the running game as a player would and reads back what that player would see, so that the
 * tests can share the same steps. A test plants a profile, goes through the title into a level,
 * serves guests or hunts the mouse, waits for the counted results and reads the profile text
 * again. Waiting goes mostly through the driver's waitUntil with a frame limit, and clicks aim at
 * where things are drawn. Most helpers report failure by returning false, so they chain with &&
 * and stop at the first step that fails. The scene, its menus and the guests are looked up when
 * needed, since they change while frames run.
 */
#include "Play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Menu/Game/Finish.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Context.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace play
{
	// Goes from the object to its view: among the current scene's observers of it, the first map
	// object view with an image box gives the rectangle. Without a map scene, a view or an object
	// the result is a default rectangle, which callers recognise by a width or height not above
	// zero.
	static mrect ownDrawnRect(tarvos::game::MapObject* object)
	{
		auto* scene = dynamic_cast<tarvos::scene::Map*>(vantor::sceneManager != nullptr ? vantor::sceneManager->getScene() : nullptr);
		if (object == nullptr || scene == nullptr || scene->getObserverset() == nullptr)
		{
			return mrect();
		}
		for (vantor::Observer* observer : scene->getObserverset()->getObserversOf(object))
		{
			auto* view = dynamic_cast<tarvos::observer::MapObject*>(observer);
			if (view != nullptr && view->imageBox != nullptr)
			{
				return view->imageBox->getBoundingRect();
			}
		}
		return mrect();
	}

	mrect drawnRect(tarvos::game::MapObject* object)
	{
		const mrect own = ownDrawnRect(object);
		auto* upgradable = dynamic_cast<kelda::game::Upgradable*>(object);
		// The object's own picture wins whenever it has an area. The level is checked against both
		// ends of the list before it is used as an index below; anything that is not an upgrade
		// ends here too, even with an empty rectangle.
		if ((own.w > 0.0f && own.h > 0.0f) || upgradable == nullptr || upgradable->level < 0 ||
		    upgradable->level >= upgradable->levels.size())
		{
			return own;
		}
		// An upgrade draws no picture of its own: its level's objects show it.
		mrect whole;
		for (tarvos::game::MapObject* part : upgradable->levels[upgradable->level]->getObjects())
		{
			const mrect drawn = ownDrawnRect(part);
			// A part without a drawn picture must not take part in the union, or its empty
			// rectangle would pull the edges towards its position.
			if (drawn.w <= 0.0f || drawn.h <= 0.0f)
			{
				continue;
			}
			// The first drawn part is taken as it is. Joined with the default rectangle instead,
			// the result would not be bounded by the parts alone.
			if (whole.w <= 0.0f || whole.h <= 0.0f)
			{
				whole = drawn;
				continue;
			}
			// Left and top are settled first, as width and height are measured from them. Parts at
			// (10, 20) sized 30x40 and at (25, 10) sized 40x20 give left 10, top 10, right 65 and
			// bottom 60, so a rectangle of 55x50.
			const float left = std::min(whole.x, drawn.x);
			const float top = std::min(whole.y, drawn.y);
			whole = mrect(left, top, std::max(whole.x + whole.w, drawn.x + drawn.w) - left,
			              std::max(whole.y + whole.h, drawn.y + drawn.h) - top);
		}
		return whole;
	}

	bool clickPicture(driver::GameDriver& game, tarvos::game::MapObject* object)
	{
		const mrect picture = drawnRect(object);
		if (picture.w <= 0.0f || picture.h <= 0.0f)
		{
			// A null object also ends up here, because drawnRect gives an empty rectangle for it.
			// The failure is recorded without leaving the function, so the caller still has to act
			// on the false.
			ADD_FAILURE() << "no picture of '" << (object != nullptr ? object->getId().c_str() : "null") << "' is drawn";
			return false;
		}
		game.clickMapAt(mvec2(picture.x + picture.w * 0.5f, picture.y + picture.h * 0.5f));
		return true;
	}

	// The station that hands out the item (the pot its soup, the bread box its bread), or null.
	static kelda::game::MapItem* stationOf(const dstr& item)
	{
		for (kelda::game::MapItem* station : runningMap()->getMapItems())
		{
			// Hidden stations are passed over, so the item may exist on the map and still yield
			// null. With several matches the first in the map's order is used.
			if (station->visible && station->getItemName() == item)
			{
				return station;
			}
		}
		return nullptr;
	}

	// The clicks that put the guest's order into the cook's hands: a made item's parts, each from its station.
	static bool fetchOrder(driver::GameDriver& game, kelda::game::Customer* guest)
	{
		// The loop walks a list of its own rather than the guest's, because the clicks inside let
		// the game run on and the guest may change or leave meanwhile.
		for (const dstr& item : darray<dstr>(guest->currentOrderNames))
		{
			kelda::data::Item* definition = (kelda::dataManager != nullptr ? kelda::dataManager->findItem(item) : nullptr);
			// An item with a recipe is fetched part by part, in recipe order; one without a
			// recipe, or unknown to the data manager, is its own single part. A recipe of two
			// parts therefore means two clicks, a plain soup one. Parts are not broken down any
			// further.
			darray<dstr> parts = (definition != nullptr && definition->recipe.size() > 0 ? definition->recipe : darray<dstr>{item});
			for (const dstr& part : parts)
			{
				kelda::game::MapItem* station = stationOf(part);
				if (station == nullptr)
				{
					ADD_FAILURE() << "nothing hands out " << part.c_str();
					return false;
				}
				if (!game.clickMapObject(station))
				{
					return false;
				}
			}
		}
		return true;
	}

	bool serveNextGuest(driver::GameDriver& game)
	{
		kelda::game::Customer* guest = nullptr;
		// The condition also stores the guest it finds, so the pointer is set exactly when the
		// wait succeeds.
		if (!game.waitUntil([&] { return (guest = guestIn(State::WaitingForServe)) != nullptr; }, "a guest showing an order", guestFrames))
		{
			return false;
		}
		// A guest who runs out of patience leaves and is deleted: it is looked at only while on the map.
		auto present = [&] { return runningMap()->getCustomers().has(guest); };
		// The order has to be in the cook's hands before the guest is clicked; the || keeps that
		// sequence and skips the guest when fetching fails.
		if (!fetchOrder(game, guest) || !game.clickMapObject(guest))
		{
			return false;
		}
		// The wait ends on either outcome, the guest gone or ready to pay, so a lost guest does
		// not use up the whole frame limit. present() is asked first each time, which keeps the
		// pointer from being read after the guest is deleted. The second present() then tells the
		// two outcomes apart.
		if (!game.waitUntil([&] { return !present() || (guest->getCurrentState() == State::WaitingForCheckout && cookIdle()); },
		                    "the guest served and done eating", guestFrames) ||
		    !present())
		{
			ADD_FAILURE() << "the guest left unserved";
			return false;
		}
		if (!game.clickMapObject("checkout"))
		{
			return false;
		}
		// Payment shows as the guest leaving the map. Waiting for the idle cook as well means the
		// next call starts with nothing left to do from this one.
		return game.waitUntil([&] { return !present() && cookIdle(); }, "the guest paid", guestFrames);
	}

	bool mouseFound()
	{
		// A variable that does not exist counts as a mouse not found, the same as one holding
		// false.
		tarvos::Variable* variable = kelda::currentGameState()->getVariable("mouse_found");
		bool value = false;
		return (variable != nullptr && variable->getBool(value, true) && value);
	}

	bool scoreTextShown(driver::GameDriver& game, const std::string& textKey)
	{
		vessaui::Object* animations = game.findObject("menu/game/dynamic", "container_animations");
		if (animations == nullptr)
		{
			return false;
		}
		// Each score text is a container of its own on the layer, with its labels directly inside,
		// so exactly two levels are searched.
		for (vessaui::Object* container : animations->getChildObjects())
		{
			for (vessaui::Object* child : container->getChildObjects())
			{
				auto* label = dynamic_cast<vessaui::LabelBase*>(child);
				// The text key is compared, not the displayed words, so the check does not depend
				// on the language.
				if (label != nullptr && label->getTextKey() == textKey.c_str())
				{
					return true;
				}
			}
		}
		return false;
	}

	// The ASSERT macros return from this function only, which is why callers wrap it in
	// ASSERT_NO_FATAL_FAILURE to stop as well.
	void findTheMouse(driver::GameDriver& game, const ludra::Position2& hidingPlace)
	{
		tarvos::game::MapObject* mouse = runningMap()->getMapObject("mouse");
		ASSERT_NE(nullptr, mouse);
		ASSERT_TRUE(
		    game.waitUntil([&] { return mouse->visible && mouse->getMapPosition() == hidingPlace; }, "the mouse in its place", 600));
		// Read just before the click, so that the gain of 50 checked at the end is the mouse's
		// alone: 120 before must be 170 after. Nothing else may score in between.
		const int score = kelda::currentGameState()->score;
		ASSERT_FALSE(mouseFound());
		ASSERT_TRUE(clickPicture(game, mouse));
		ASSERT_TRUE(game.waitUntil([&] { return scoreTextShown(game, "texts.ScoreAnimationMouse"); }, "the mouse's score text", 120));
		EXPECT_TRUE(mouseFound());
		EXPECT_FALSE(mouse->visible);
		EXPECT_EQ(score + 50, kelda::currentGameState()->score);
	}

	bool countUpFinished(driver::GameDriver& game)
	{
		vantor::scene::Base* scene = (vantor::sceneManager != nullptr ? vantor::sceneManager->getScene() : nullptr);
		auto* finish = (scene != nullptr ? dynamic_cast<Menu::Game::Finish*>(scene->getMenu("menu/game/finish")) : nullptr);
		kelda::GameState* state = kelda::currentGameState();
		// The panel has to be up and past its opening wait before its label and its time mean
		// anything.
		if (finish == nullptr || state == nullptr || !finish->isVisible() || finish->isWaitingAnimation())
		{
			return false;
		}
		// The label alone is not enough: it can match the final score while the task and the
		// currency are still to come, so the counting time is checked too.
		auto* score = dynamic_cast<vessaui::LabelBase*>(game.findObject("menu/game/finish", "value_score"));
		// Score count-up (3 s for a full bar), then the task at 1 s and the currency over 1.5 s after it.
		return (score != nullptr && score->getText() == dstr(state->score) &&
		        finish->countingTime > Menu::Game::Finish::countDuration + 3.0f);
	}

	driver::Step serveGuest()
	{
		return {"serve the next guest", [](driver::GameDriver& game) { return serveNextGuest(game); }};
	}

	driver::Step countedResults(int frameLimit)
	{
		// The frame limit is captured by value, because the step runs long after this function has
		// returned.
		return {"the counted results", [=](driver::GameDriver& game)
		        { return game.waitUntil([&] { return countUpFinished(game); }, "the counted results", frameLimit); }};
	}

	driver::Step clickStill(const std::string& dataset, const std::string& name)
	{
		// Both names are copied into the step, so a caller may pass temporaries.
		return {"click the still " + dataset + ":" + name, [=](driver::GameDriver& game) { return clickStep(game, dataset, name); }};
	}

	vantor::Context* contextNamed(const std::string& name)
	{
		vantor::scene::Base* scene = (vantor::sceneManager != nullptr ? vantor::sceneManager->getScene() : nullptr);
		if (scene == nullptr)
		{
			return nullptr;
		}
		for (vantor::Context* each : scene->getAllMenus())
		{
			if (each->getName() == name.c_str())
			{
				return each;
			}
		}
		return nullptr;
	}

	// Watches the object until it rests, then clicks the middle of the corners seen last. Being
	// still is judged by position alone, not by asking the menu whether it is animating.
	bool clickStep(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		darray<mvec2> last;
		int still = 0;
		bool settled = game.waitUntil(
		    [&]()
		    {
			    vessaui::Object* object = game.findObject(dataset, name);
			    if (object == nullptr || !object->isDerivedVisible())
			    {
				    // A hidden object starts the count again, so only an unbroken stretch of being
				    // visible counts.
				    still = 0;
				    return false;
			    }
			    darray<mvec2> corners = object->getDerivedCorners();
			    // The first sight has nothing equal to compare with and gives 0; five more with
			    // the same corners bring the count to 5. Any movement sets it back to 0.
			    still = (corners == last ? still + 1 : 0);
			    last = corners;
			    // Nor does a menu take clicks while its screen still loads or waits out a celebration.
			    vantor::Context* menu = contextNamed(dataset);
			    // A dataset with no menu of that name in the scene has no input flag to wait for,
			    // so stillness is enough.
			    return still >= 5 && (menu == nullptr || menu->inputAllowed);
		    },
		    "a still " + dataset + ":" + name);
		if (!settled)
		{
			return false;
		}
		// Clicked at the centre the player sees; a menu with an endless decoration (a pulsing glow)
		// never stops "animating", yet takes clicks.
		mvec2 centre;
		for (const mvec2& corner : last)
		{
			centre += corner;
		}
		game.clickAt(centre / (float)last.size());
		return true;
	}

	int currency()
	{
		return ludra::profile != nullptr ? ludra::Profile::getInt("Currency") : -1;
	}

	// Has to run before the game starts, as it replaces the whole file. Keys and values are
	// written as they are: a key must hold no colon and a value no line break, or the line would
	// read back differently.
	void plantProfile(driver::GameDriver& game, const std::string& name, const std::map<std::string, std::string>& values)
	{
		// Opening a stream does not create folders, and the user folder may not exist before the
		// first start.
		std::filesystem::create_directories(game.userFolder());
		std::ofstream file(std::filesystem::path(game.userFolder()) / "profile.cfg", std::ios::binary | std::ios::trunc);
		file << "[Version]:1.4.0\n\n[Selected]:" << name << "\nFullscreen:0\nLanguage:en\nMusicVolume:0.400000\nSoundVolume:0.700000\n\n";
		file << "[Profile]:" << name << "\n";
		for (const auto& [key, value] : values)
		{
			file << key << ":" << value << "\n";
		}
	}

	// The order matters beyond the unlocks: restaurantsDone uses the same index for its
	// upgradables and gifts, so the three tables must be kept in step.
	const char* const restaurants[4] = {"bertin_restaurant", "marisel_restaurant", "tomaso_restaurant", "farmer_market"};

	std::map<std::string, std::string> restaurantsDone(int count)
	{
		static const char* const levels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"};
		// Each kitchen's upgradables, and the gifts its diamonds (with those left before) buy.
		static const char* const upgradables[4] = {"stove_upgradable\ttray_upgradable\tflowers_upgradable\ttip_jar_upgradable",
		                                           "grill_hood_upgradable\taquarium_upgradable",
		                                           "oven_dome_upgradable\tolive_tree_upgradable",
		                                           "press_wheel_upgradable\tawning_upgradable"};
		static const char* const gifts[4] = {"lights\tshoes\tsmartphone\tsunglasses\ttrophy\tchest", "lamp\tmirror\tpurse\ttv", "",
		                                     "chair"};
		std::map<std::string, std::string> profile = {{"Currency", "0"}, {"Difficulty", "Normal"}};
		// Appends to a tab-separated list, with no tab before the first entry. Two calls for stars
		// give "bertin_restaurant_1\t3\tbertin_restaurant_2\t3", name and number alternating in
		// one flat list.
		const auto add = [&](const std::string& key, const std::string& value)
		{ profile[key] += (profile[key].empty() ? "" : "\t") + value; };
		for (int region = 0; region < count && region < 4; ++region)
		{
			for (const char* level : levels)
			{
				const std::string name = std::string(restaurants[region]) + "_" + level;
				const bool bonus = (level[0] == 'x');
				add("LevelsSolved", name);
				add("LevelsStars", name + "\t" + (bonus ? "1" : "3"));
				add("LevelsTaskCompleted", name);
				// On a bonus level the mouse is the task itself, so it is recorded as the
				// completed task and not as a found mouse.
				if (!bonus)
				{
					add("LevelsMouseFound", name);
				}
			}
			// A region may have no gifts; adding its empty string would leave a stray tab in the
			// list.
			if (gifts[region][0] != '\0')
			{
				add("UnlockedGifts", gifts[region]);
			}
			std::stringstream names(upgradables[region]);
			for (std::string upgradable; std::getline(names, upgradable, '\t');)
			{
				add("UpgradableLevels", std::string(restaurants[region]) + "|" + upgradable + "\t2");
			}
		}
		// Taken after the loop, when the solved list is complete. For a count of 1 that is the
		// first restaurant's 15 levels, then "marisel_restaurant_1" is added below; for 0 only
		// "bertin_restaurant_1" is open; from 4 on nothing is left to open.
		profile["LevelsUnlocked"] = profile["LevelsSolved"];
		if (count < 4)
		{
			add("LevelsUnlocked", std::string(restaurants[count]) + "_1");
		}
		return profile;
	}

	std::map<std::string, std::string> profileValues(const std::string& text, const std::string& profile)
	{
		std::map<std::string, std::string> values;
		std::stringstream stream(text);
		std::string line;
		bool inside = false;
		while (std::getline(stream, line))
		{
			if (!line.empty() && line[0] == '[')
			{
				// Every section header decides anew, and only the exact name matches, so equal
				// keys in other sections are left out.
				inside = (line == "[Profile]:" + profile);
				continue;
			}
			// The first colon separates key and value, so a value may contain more of them. Lines
			// without one, such as blank lines, are skipped.
			size_t colon = line.find(':');
			if (inside && colon != std::string::npos)
			{
				values[line.substr(0, colon)] = line.substr(colon + 1);
			}
		}
		return values;
	}

	std::vector<std::filesystem::path> saveFiles(driver::GameDriver& game)
	{
		std::vector<std::filesystem::path> files;
		const std::filesystem::path folder = std::filesystem::path(game.userFolder()) / "save";
		// Iterating over a missing folder would throw, and the folder is absent until something
		// has been saved.
		if (std::filesystem::exists(folder))
		{
			for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
			{
				if (entry.is_regular_file())
				{
					files.push_back(entry.path());
				}
			}
		}
		return files;
	}

	std::filesystem::path savedGame(driver::GameDriver& game)
	{
		for (const std::filesystem::path& file : saveFiles(game))
		{
			// The file is matched by name at any depth below the save folder; an empty path stands
			// for no saved level.
			if (file.filename() == "auto.sav")
			{
				return file;
			}
		}
		return std::filesystem::path();
	}

	bool reachLevelMap(driver::GameDriver& game)
	{
		// The profile planted beforehand decides where this button leads: startFirstLevel presses
		// the same one and arrives in the game scene instead of the map.
		return game.start() && game.waitForScene("Scene::Title", 3000) && clickStep(game, "menu/title", "button_play_now") &&
		       game.waitForScene("Scene::Levels");
	}

	bool startLevelThroughShop(driver::GameDriver& game)
	{
		return reachLevelMap(game) && clickStep(game, "menu/levels", "button_bertin_restaurant_1") &&
		       clickStep(game, "menu/play_level", "button_play") && game.waitForScene("Scene::Shop") &&
		       clickStep(game, "menu/game/shop", "bottom_button_play") && game.waitForScene("Scene::Game");
	}

	bool bannersPassed(driver::GameDriver& game)
	{
		vessaui::Object* banner = game.findObject("menu/overlay/achievement_unlocked", "image");
		int clear = 0;
		return banner != nullptr && game.waitUntil(
		                                [&]()
		                                {
			                                // The banner waits above the window: with a height of
			                                // 80 it counts as gone at y = -80 and as in view from
			                                // just below that, even if still flagged visible.
			                                const bool inView = banner->isDerivedVisible() && banner->getY() > -banner->getHeight();
			                                // Banners can follow one another, so one clear look
			                                // proves nothing; 90 in a row are needed, and any
			                                // banner in view starts the count again.
			                                clear = (inView ? 0 : clear + 1);
			                                return clear >= 90;
		                                },
		                                "no achievement banner", 3600);
	}

	bool startFirstLevel(driver::GameDriver& game, Lesson lesson)
	{
		std::map<std::string, std::string> values = {{"Difficulty", "Normal"}, {"LevelsUnlocked", "bertin_restaurant_1"}};
		if (lesson == Lesson::Skipped)
		{
			// Only the solved list differs between the two lessons; the second level stays closed
			// either way, so Play still leads straight into the first.
			values["LevelsSolved"] = "bertin_restaurant_1";
		}
		plantProfile(game, "Mira", values);
		return game.start() && game.waitForScene("Scene::Title", 3000) && clickStep(game, "menu/title", "button_play_now") &&
		       game.waitForScene("Scene::Game");
	}
	std::string joined(const std::string& prefix, const std::vector<std::string>& suffixes)
	{
		std::string result;
		for (const std::string& suffix : suffixes)
		{
			// An empty result marks the first entry, which gets no tab: prefix "a_" with "1" and
			// "2" gives "a_1\ta_2".
			result += (result.empty() ? "" : "\t") + prefix + suffix;
		}
		return result;
	}

	bool inWindow(vessaui::Object* object)
	{
		const float x = centreX(object);
		// Only the horizontal position counts, and a centre exactly on either edge is outside.
		return x > 0.0f && x < vessaui::getViewport().w;
	}

	bool mapStill(driver::GameDriver& game)
	{
		vessaui::Object* area = game.findObject("menu/levels", "scroll_area");
		int still = 0;
		// Steps the game itself, at most 600 frames, and wants ten in a row without movement. A
		// missing scroll area gives false without a single step.
		for (int frame = 0; frame < 600 && area != nullptr; ++frame)
		{
			const float before = area->getX();
			game.step(1);
			still = (area->getX() == before ? still + 1 : 0);
			if (still >= 10)
			{
				return true;
			}
		}
		return false;
	}

	float centreX(vessaui::Object* object)
	{
		float x = 0.0f;
		const darray<mvec2> corners = object->getDerivedCorners();
		for (const mvec2& corner : corners)
		{
			// Dividing inside the loop means an object without corners gives 0 rather than a
			// division by zero, and inWindow then takes it as outside.
			x += corner.x / (float)corners.size();
		}
		return x;
	}

	std::string imageOf(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* image = dynamic_cast<vessaui::ImageBox*>(game.findObject(dataset, name));
		const std::string full = image != nullptr ? std::string(image->getImageName().c_str()) : std::string("(none)");
		// Keeps what follows the last dot: "menu.levels.star" becomes "star". A name without a
		// dot, "(none)" included, is returned whole.
		return full.substr(full.rfind('.') == std::string::npos ? 0 : full.rfind('.') + 1);
	}
} // namespace play
