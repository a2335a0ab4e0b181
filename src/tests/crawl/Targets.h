#pragma once

#include <string>
#include <vector>

namespace driver
{
	class GameDriver;
}

// What a player can click on the screen shown now: the buttons of the shown menus and the level's map
// objects, each named so that the same target is found again in a fresh run of the same road.
namespace crawl
{
	struct Target
	{
		enum class Kind
		{
			Button,
			MapObject
		};
		Kind kind = Kind::Button;
		// The owning menu's name and the object's name; for a map object "map" and its id, or
		// "guest#<n>" for the n-th guest of the map (guests have no ids).
		std::string context;
		std::string name;

		// "<object>" for a button, "map:<id>" for a map object.
		std::string label() const;
		std::string encode() const;
		static bool decode(const std::string& text, Target& target);
	};

	// Every object of a button class (vessaui::ButtonBase) that is visible, enabled, not transparent, with
	// its centre inside the window, of a menu that a press reaches as the scene manager routes it (no modal
	// menu or overlay above it) and which is the object a click at its centre reaches; then, while the map
	// of a level or the shop takes clicks, every visible station, guest, register and upgrade on it.
	std::vector<Target> findTargets();

	// Clicks the target as a player does (at its centre); false, with a test failure, when it is not
	// there or no longer clickable.
	bool clickTarget(driver::GameDriver& game, const Target& target);
} // namespace crawl
