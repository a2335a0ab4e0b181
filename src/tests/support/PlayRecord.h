#pragma once

#include <string>
#include <vector>

// What a run of the restaurant by the model's players records, as plain values: the balance report reads
// them back in a program that does not start the game.
namespace driver
{
	// How quickly the model's player acts: at once, or only after as much rest as its last action took
	// (half the clicks).
	enum class Pace
	{
		Competent,
		Slow
	};

	// What the data says of a level: its number on the map, length, guests, thresholds and rewards,
	// and the kitchen mechanics it uses (from its spawns and scripts, and from its running map).
	struct LevelFacts
	{
		std::string name;
		int number = 0;
		bool bonus = false;
		int length = 0;
		int guests = 0;
		// The parties that come in and pay (a group is one; a guest who stays all day is none), and the
		// dishes they order between them.
		int parties = 0;
		int dishes = 0;
		std::vector<int> thresholds;
		std::vector<int> rewards;
		std::vector<std::string> mechanics;
	};

	// One level played during a run.
	struct LevelPlay
	{
		LevelFacts facts;
		int attempt = 1;
		int score = 0;
		int stars = 0;
		bool failed = false;
		bool taskDone = false;
		// The level's earnings and the run's totals after it.
		int coins = 0;
		int diamonds = 0;
		int coinsTotal = 0;
		// Prices of every upgrade level the shops have offered so far, and what was spent on them.
		int upgradePrices = 0;
		int spent = 0;
		// Upgrade levels bought in the shop before the level ("stove_upgradable 1").
		std::vector<std::string> bought;
		int clicks = 0;
		int refused = 0;
		float seconds = 0.0f;
		// Seconds at the end of the day with no guest waiting and none still to come.
		float quietTail = 0.0f;
	};

} // namespace driver
