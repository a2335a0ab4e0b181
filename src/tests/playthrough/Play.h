#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "kelda/game/Customer.h"
#include "ludra/Position2.h"
#include "support/GameDriver.h"
#include "support/RunningLevel.h"

namespace tarvos::game
{
	class MapObject;
}

namespace vantor
{
	class Context;
}

namespace vessaui
{
	class Object;
}

// What the driven plays share: clicks where the map's objects and the menus' buttons are drawn, the
// level's guests and cook as a player sees them, and profiles planted before a start.
namespace play
{
	using State = kelda::game::Customer::State;

	// One guest takes about 14 s from the door to the register.
	constexpr int guestFrames = 30 * 60;

	// The running level's map (the shop's too), its guests and its cook.
	using driver::cookIdle;
	using driver::guestIn;
	using driver::runningMap;

	// Where the scene draws the map object's picture, in view units; empty when it has no view.
	mrect drawnRect(tarvos::game::MapObject* object);
	// Pressed in one frame and released in the next at the middle of the object's picture, where a player
	// sees it (the driver's clickMapObject clicks the centre of its hit rectangle).
	bool clickPicture(driver::GameDriver& game, tarvos::game::MapObject* object);

	// One guest served as a player does it: the stock pot, the guest at the front once the order shows,
	// the register once the guest has eaten.
	bool serveNextGuest(driver::GameDriver& game);

	// The level's kitchen mouse has been found.
	bool mouseFound();
	// A flying score text with that first line is on the effects layer.
	bool scoreTextShown(driver::GameDriver& game, const std::string& textKey);
	// The mouse is where the level's data put it, drawn there, and a click on its picture finds it once:
	// the "mouse" score text flies up and the mouse runs off.
	void findTheMouse(driver::GameDriver& game, const ludra::Position2& hidingPlace);

	// The results panel is up and has counted the score, the task and the currency to the end.
	bool countUpFinished(driver::GameDriver& game);

	// Steps of a play-through's table: a guest served as above, the results counted to their end within
	// the frames, a button clicked once it stands still (clickStep below).
	driver::Step serveGuest();
	driver::Step countedResults(int frameLimit);
	driver::Step clickStill(const std::string& dataset, const std::string& name);

	// A menu of the current scene by its name; null when there is none.
	vantor::Context* contextNamed(const std::string& name);
	// Clicks the button once it stands still (its corners unchanged over a few frames) and its menu takes
	// input: a panel that slides or pops in moves its buttons without waiting for it.
	bool clickStep(driver::GameDriver& game, const std::string& dataset, const std::string& name);

	// The active profile's "Currency"; -1 without a profile.
	int currency();

	// Writes the per-user folder's "profile.cfg" before the start: one selected profile of that name with
	// these values (lists tab-separated), every other key at its default.
	void plantProfile(driver::GameDriver& game, const std::string& name, const std::map<std::string, std::string>& values);
	// The restaurants in the order their unlocks open them.
	extern const char* const restaurants[4];
	// A player who has finished the first `count` restaurants as their competent runs leave them: every
	// level solved with every star, task and mouse, each kitchen upgraded to the top, the gifts the
	// diamonds reached bought (the cheapest first, by name among equals), no coins left; the next
	// restaurant's first level open.
	std::map<std::string, std::string> restaurantsDone(int count);
	// "[Profile]:<name>" section of a profile.cfg text: key → value.
	std::map<std::string, std::string> profileValues(const std::string& text, const std::string& profile);
	// The files of the player's save set below "save/" of the per-user folder, and its main file ("" when
	// there is no level in progress).
	std::vector<std::filesystem::path> saveFiles(driver::GameDriver& game);
	std::filesystem::path savedGame(driver::GameDriver& game);
	// From the start with a planted profile through the title to the level map.
	bool reachLevelMap(driver::GameDriver& game);
	// The prefix before each suffix, tab-separated: a profile's list.
	std::string joined(const std::string& prefix, const std::vector<std::string>& suffixes);
	// Where the object is drawn across the window: the mean of its corners' x.
	float centreX(vessaui::Object* object);
	// Whether the object's centre is across the window.
	bool inWindow(vessaui::Object* object);
	// Steps until the level map's page stands still (a page turn glides); false when it never does.
	bool mapStill(driver::GameDriver& game);
	// The picture an image box shows, without its dataset; "(none)" when there is no such image box.
	std::string imageOf(driver::GameDriver& game, const std::string& dataset, const std::string& name);
	// From the start through the level map and the shop into the first level, as a player starts it.
	bool startLevelThroughShop(driver::GameDriver& game);
	// The achievements a planted profile earns come in banners over the level map first: true once none
	// has been in view for a while.
	bool bannersPassed(driver::GameDriver& game);
	// Whether the first level teaches its lesson: a profile that solved it is not taught again.
	enum class Lesson
	{
		Taught,
		Skipped
	};
	// A player with only the first level open ("Mira", difficulty Normal, planted) starts the game and
	// presses Play on the title: straight into the first level. While the lesson runs, only its step's
	// click is taken.
	bool startFirstLevel(driver::GameDriver& game, Lesson lesson = Lesson::Taught);
} // namespace play
