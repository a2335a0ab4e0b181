#pragma once

#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/ModelPlayer.h"
#include "support/PlayRecord.h"

namespace driver
{
	// The loaded data's facts of a level (the game's data manager must be loaded).
	LevelFacts levelFacts(const std::string& name);
	// What a level's init script asks for: its task ("task: serve soups x3", "task: combos x2") and lesson.
	std::vector<std::string> scriptMechanics(const std::string& initScript);
	// What the running level's map adds to them: its visible stations, combinations, item sets, mouse.
	void addRunningMechanics(LevelFacts& facts);
	// Every level of the loaded data in map order: from the levels a new profile has open, each
	// followed by what it unlocks (in the order it names them), breadth first. Levels nothing unlocks
	// come last, in the data's order, marked unreachable. With a region ("bertin_restaurant"), only its
	// levels: another restaurant's levels are neither played nor followed.
	std::vector<std::string> levelOrder(const std::vector<std::string>& open, std::vector<std::string>* unreachable = nullptr,
	                                    const std::string& region = "");
	// The seed of one try of a level in a run: of the level's name, the run's seed and the try alone.
	unsigned int levelSeed(const std::string& level, unsigned int runSeed, int attempt);

	// The restaurant played from a first start to its end through the real screens: the first-profile
	// screen, each level played by a ModelPlayer, the results, the level map, the shop with its
	// product choices and purchases (the cheapest affordable upgrade level first, as long as coins last),
	// and the gifts bought with diamonds (the cheapest first). Levels are played in levelOrder; a failed
	// level is played again, up to three times. After the last level the coins it paid are spent in a
	// last visit to the shop.
	//
	//   driver::GameDriver game(driver::RestaurantRun::options());
	//   driver::RestaurantRun run(game);
	//   ASSERT_TRUE(run.playAll());
	class RestaurantRun
	{
	public:
		struct Rules
		{
			Pace pace = Pace::Competent;
			// Each try of a level seeds the game's random and the player's reaction times with levelSeed of it.
			unsigned int seed = 1;
			bool buyUpgrades = true;
			bool buyGifts = true;
			// A new product the shop offers is taken.
			bool takeNewProducts = true;
			int attempts = 3;
			// Plays after which the run ends early (0: none); a short run for a quick look.
			int levelLimit = 0;
			// The restaurant whose levels are played; "" for every restaurant the unlocks reach.
			std::string region = "bertin_restaurant";
		};

		// The driver's options for a run: a small window (the pictures are not looked at) and the seed.
		static Options options(unsigned int seed = 1);

		explicit RestaurantRun(GameDriver& game);
		RestaurantRun(GameDriver& game, const Rules& rules);

		// From the first start to the end of the last level that can be reached; false (with a test
		// failure) where a step did not come.
		bool playAll();
		// The same from the level map of a profile that has come that far (a planted one): the rules'
		// region from the levels the profile has open.
		bool playFromLevelMap();
		// The first start: the first-profile screen's OK leads into the first level.
		bool start();
		// The running level played until its results are counted, and noted.
		bool playLevel();
		// From the counted results to the level map.
		bool leaveResults();
		// From the level map into the level: its button, play, the shop when there is one.
		bool enterLevel(const std::string& name);
		bool buyGifts();
		// From the level map through the level's shop, buying what the coins allow, back to the map.
		bool shopAndReturn(const std::string& name);

		const std::vector<LevelPlay>& plays() const { return this->played; }
		// The levels in the order the run takes them and those no unlock reaches.
		const std::vector<std::string>& order() const { return this->levels; }
		const std::vector<std::string>& unreachable() const { return this->unreachableLevels; }
		// The bot's decisions of every level, for a failure's message.
		const std::vector<std::string>& log() const { return this->decisions; }

	private:
		GameDriver& game;
		Rules rules;
		std::vector<LevelPlay> played;
		std::vector<std::string> levels;
		std::vector<std::string> unreachableLevels;
		std::vector<std::string> decisions;
		std::vector<std::string> pendingBought;
		int pendingSpent = 0;
		int coinsEarned = 0;
		// Upgradable id -> the prices of its levels, as the shops showed them.
		std::vector<std::pair<std::string, int>> offered;

		bool _openShop(const std::string& name);
		bool _shop();
		void _noteOffers();
		bool _takeProducts();
		bool _buyUpgrades();
		bool _bringIntoView(const std::string& dataset, const std::string& object);
		std::string _nextLevel() const;
		void _orderFromProfile();
		bool _playOn();
	};
} // namespace driver
