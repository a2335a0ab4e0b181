#pragma once

#include <string>
#include <vector>

#include "support/GameDriver.h"

// A game in a child process whose saves its parent watches, for the tests that kill the game in the middle
// of a save: the child tells every step of a save ("S <step> @ <file name>") and the marks of its road ("A <action>"
// before a saving action, "E <action>" after it), and may wait at each step for the parent's byte. The
// parent reads the files as a kill leaves them, as the next start would.
namespace savewatch
{
	// The cheat profile (its pause menu can win a level at once) before its first level, with coins for
	// the shop, and its companion.
	extern const std::string cheatProfile;

	// The child's side, set once after the fork: lines go to toParent; with holdAtSteps, every save step of
	// a file whose name ends in fileEnding ("" for every file) waits for one byte from fromParent.
	void attachChild(int toParent, int fromParent, bool holdAtSteps, const std::string& fileEnding);
	void tell(const std::string& line);
	// A step of a road that tells the parent the line.
	driver::Step mark(const std::string& line);

	// The roads of the cheat profile to its three saving actions, as a player does them, each from where the
	// one before ends: from the start to the settings, the settings change, from the settings into the
	// first level, its end (won from the pause menu) with its results, from there into the second level's
	// shop, the stove's purchase.
	std::vector<driver::Step> toSettings();
	std::vector<driver::Step> settingsChange();
	std::vector<driver::Step> settingsToLevel();
	std::vector<driver::Step> levelEnd();
	std::vector<driver::Step> resultsToShop();
	std::vector<driver::Step> purchase();

	// What a start would read from the files as they are now: the bytes of the copy the profile manager
	// picks, or damagedProfile when the player would be told. Read from copies in scratch: nothing moves.
	extern const std::string damagedProfile;
	std::string readableProfile(const std::string& userFolder, const std::string& scratch);
	// A key's value in a profile text; "<missing>" when it has none.
	std::string valueIn(const std::string& text, const std::string& key);
} // namespace savewatch
