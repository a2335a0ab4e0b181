#pragma once

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/KitchenPlan.h"
#include "support/PlayRecord.h"

namespace tarvos::game
{
	class MapObject;
}
namespace kelda::data
{
	class Level;
}
namespace kelda::game
{
	class Customer;
}
namespace vessaui
{
	class Object;
}

namespace driver
{
	class GameDriver;

	// A click on a map object of the running map where the map's selection finds it: the pointer moves
	// over points of the object's box until the map hovers it (another object may lie on top at the
	// middle), then presses and releases there. False when no point of the box hovers it.
	bool clickMapObjectOnTop(GameDriver& game, tarvos::game::MapObject* object);

	// A bonus day: one of the levels off the main trail, one mark and a rule of its own.
	bool isBonusDay(const kelda::data::Level* level);

	// A scripted player of the running level: it reads the level's model (guests and their orders and
	// patience, the stations with their timers and stock, the tray, the checkout line, a lesson's allowed
	// clicks) into a kitchen::View, lets kitchen::decide choose, and clicks the chosen map object where it
	// is drawn, through the window's input and the map's selection like a player's mouse, so the game
	// walks the cook. Speech bubbles that wait for a click are clicked away.
	//
	//   driver::ModelPlayer cook(game);                       // a level runs (Scene::Game)
	//   ASSERT_TRUE(cook.playLevel());                        // until its results show
	//
	// The slow pace lets after each action as much time pass as the action took before it clicks again:
	// half the clicks of the competent pace. Either pace takes a reaction time before each click once the
	// cook is free, drawn from the seed: two seeds play the same level differently. The competent pace
	// plays for the level's task as the game state holds it (what it counts, whom it watches); the slow
	// one only holds a payer for a combo.
	// Prints a line of the model's play ("bot <line>") where OLVENA_BOT_TRACE asks for it.
	void traceBot(const std::string& line);

	class ModelPlayer
	{
	public:
		using Pace = driver::Pace;

		struct Counts
		{
			int clicks = 0;
			// Clicks the game did not take (the input was blocked, another object lay on top).
			int refused = 0;
			int bubbles = 0;
			int discarded = 0;
		};

		explicit ModelPlayer(GameDriver& game, Pace pace = Pace::Competent, unsigned int seed = 1);

		// Plays the running level until its results panel shows; false (with a test failure) when the
		// frames run out or the game ends.
		bool playLevel(int frameLimit = 60 * 60 * 8);
		// One frame of play: a click when one is due (its frames included), else one frame.
		void tick();
		// The level's picture as the player reads it now.
		kitchen::View look() const;
		// The results panel of a finished level shows.
		static bool resultsShown();

		const Counts& counts() const { return this->numbers; }
		// Seconds at the end of the day just played with no guest waiting and none still to come: after
		// the last moment a guest was still to arrive or in the restaurant before paying.
		float quietTail() const { return std::max(0.0f, this->dayLength - this->lastBusy); }
		// The decisions taken, one a line ("12.3 s  pot  make soup for generated_customer_0").
		const std::vector<std::string>& log() const { return this->decisions; }

	private:
		GameDriver& game;
		Pace pace;
		Counts numbers;
		std::vector<std::string> decisions;
		// Keeps a line in the log and traces it.
		void _note(const std::string& line);
		// Per level: what has been clicked once out of curiosity, the orders seen, when the cook fell idle.
		std::string levelName;
		float lastTime = 0.0f;
		float dayLength = 0.0f;
		bool bonusDay = false;
		float lastBusy = 0.0f;
		std::set<std::string> looked;
		std::set<tarvos::game::MapObject*> seenGuests;
		// By id: a guest who has gone leaves its memory to the next.
		std::set<std::string> gone;
		std::map<std::string, int> moods;
		bool taskFailed = false;
		std::map<std::string, int> ordered;
		int idleSince = -1;
		int lastActionFrames = 0;
		// Frames the player takes to react once the cook is free, drawn anew each time.
		std::mt19937 reactions;
		int reaction = 0;
		int actionStarted = -1;
		int retryAt = 0;
		// Objects whose click the game did not take, or took to no effect, and the frame until which they rest.
		std::map<std::string, int> resting;
		// The last object clicked and what the kitchen looked like before, to tell a click that changed nothing.
		std::string clickedId;
		std::string clickedBefore;

		void _startLevel();
		bool _cookIdle() const;
		bool _clickBubble();
		// A click on the object's centre where a player sees it, as on a button of a menu.
		void _clickButton(vessaui::Object* button);
		// Throws the tray slot's item away with the tray's button; whether the item went.
		bool _discard(int slot);
		// clickMapObjectOnTop, and whether the map selected it and the cook or the object took the activation.
		bool _clickMapObject(tarvos::game::MapObject* object);
		void _noteOrders();
		void _noteBusy();
		// The task still to do (kind: the game state's task_kind), and whether serving the guest counts for it
		// (target: its task_item).
		kitchen::Task _task(const std::string& kind) const;
		bool _counts(kitchen::Task task, const std::string& kind, const std::string& target, const kelda::game::Customer* customer) const;
	};
} // namespace driver
