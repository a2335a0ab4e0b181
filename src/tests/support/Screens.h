#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/GameDriver.h"

namespace vantor
{
	class Context;
}

// The screens a player meets, as roads through the real game: the gallery takes a picture of each, the
// crawl clicks every button on each. A road starts the game once (a first start, or a planted profile)
// and reaches its screens one after the other; a screen's steps lead from the road's previous screen.
namespace screens
{
	// How a road's run starts besides its language and window size.
	struct Start
	{
		// profile.cfg planted in the per-user folder before the start; "" for a first start.
		std::string profile;
		// Other files planted beside it: name and bytes.
		std::vector<std::pair<std::string, std::string>> files;
		// "System" keys of the run's configuration.
		std::vector<std::pair<std::string, std::string>> config;
		// Lines the road provokes on purpose (the Lua error overlay's error).
		std::vector<driver::AllowedLogLine> allowedLogLines;
	};

	struct Screen
	{
		// File name part: "title", "levels-after-first".
		std::string name;
		std::string caption;
		std::vector<driver::Step> steps;
		// Settled: the screen is pictured and crawled once it has settled. Now: the steps end at the
		// moment to picture (a banner at full view, a level whose clock runs, the scrolling credits).
		enum class Moment
		{
			Settled,
			Now
		};
		Moment moment = Moment::Settled;
		// A state that passes by itself (the loading overlay) or shows no button has nothing to crawl.
		bool crawled = true;
	};

	struct Road
	{
		std::string name;
		Start start;
		std::vector<Screen> screens;
	};

	const std::vector<Road>& roads();

	// A screen of the table with its place: "07-settings-title" is number 7.
	struct Place
	{
		const Road* road = nullptr;
		size_t index = 0;
		int number = 0;
		std::string id;

		const Screen& screen() const { return road->screens[index]; }
	};

	// Every screen in table order, numbered from 1.
	std::vector<Place> places();
	// The place of that id or name; null when none.
	const Place* findPlace(const std::string& idOrName);

	// The driver's options for a road's run in a language at a window size.
	driver::Options options(const Start& start, const std::string& language, int width, int height);
	// Writes the start's profile into the game's per-user folder (before start).
	void plant(driver::GameDriver& game, const Start& start);

	// The screen has settled once every visible object of the shown menus keeps its place, colour, text
	// and image for a few frames, no texture is still loading and no switch or transition runs. Objects
	// that an endless animation moves (a pulsing glow a designer meant to pulse) are left out of the
	// comparison and named; everything else that still changes at the frame limit is named as moving.
	struct Settling
	{
		bool settled = false;
		int frames = 0;
		std::vector<std::string> moving;
		std::vector<std::string> endless;
	};
	Settling settle(driver::GameDriver& game, int frameLimit = 420);

	// Starts the road's game (the driver made with options(), the profile planted) and reaches its screens
	// up to and including the one at last; visit runs at each reached screen once it has settled (a Now
	// screen at once). Without a visit only the last screen is waited for. False when the start or a step
	// failed (with the test failure the driver reports).
	using Visit = std::function<void(const Screen& screen, size_t index, const Settling& settling)>;
	bool playRoad(driver::GameDriver& game, const Road& road, size_t last, const Visit& visit);

	// Contexts (scenes, menus, dialogs, overlays) the scene manager shows now, each with its dataset's root.
	std::vector<std::pair<std::string, vessaui::Object*>> shownRoots();
	// The context (scene, menu, dialog, overlay) of that name; null when none.
	vantor::Context* findContext(const std::string& name);

	// Step makers beside the driver's: the named menu, dialog or overlay is shown and takes input; it is hidden; the object is shown at
	// full opacity (a banner at its height).
	driver::Step shown(const std::string& context, int frameLimit = driver::GameDriver::defaultFrameLimit);
	driver::Step hidden(const std::string& context, int frameLimit = driver::GameDriver::defaultFrameLimit);
	driver::Step opaque(const std::string& dataset, const std::string& object, int frameLimit = driver::GameDriver::defaultFrameLimit);
} // namespace screens
