#pragma once

#include <map>
#include <string>
#include <vector>

namespace content
{
	// An object a screen's code looks up by name, with the class the lookup asks for ("Object" where
	// any object will do, "Animator" for an animator of the dataset).
	struct ScreenObject
	{
		std::string name;
		std::string className;
	};

	using ScreenTable = std::map<std::string, std::vector<ScreenObject>>;

	// The screens between levels: the level map and its start bubble, the pre-level shop and the
	// collection screens (recipes, gifts, achievements), by definition name.
	const ScreenTable& betweenLevelScreens();

	// The starter restaurant's levels as the level map lays them out: id, and whether it is a bonus level.
	struct MapLevel
	{
		std::string id;
		bool bonus;
	};
	const std::vector<MapLevel>& mapLevels();
} // namespace content
