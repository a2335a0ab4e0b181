/*
 * Applies the profile's difficulty to the customers' waiting speed during set-up, and starts the
 * tutorial script when one is pending on the tutorial level. Both overrides call the base class
 * first: _setup then needs a level or a map, and _runStartScript checks whether an interpreter
 * already exists.
 */
#include "System/GameState.h"

#include <algorithm>
#include <cstdio>

#include "System/DataManager.h"
#include "System/TempState.h"
#include "kelda/data/Level.h"
#include "ludra/Profile.h"
#include "strova/Factory.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "tarvos/tarvos.h"

namespace System
{
	const char* const GameState::tutorialLevelName = "bertin_restaurant_1";
	const char* const GameState::tutorialFileName = "tutorial.lua";

	namespace
	{
		const strova::Registration<GameState> registration("System::GameState");

		// A scanned decimal integer; 0 when the text does not start with one.
		int scanInt(const dstr& text)
		{
			int value = 0;
			return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
		}

		// An empty part adds no separator: "data" and "" give "data", and joining "tutorial.lua"
		// to that gives "data/tutorial.lua".
		dstr joinPath(const dstr& first, const dstr& second)
		{
			if (first == "")
			{
				return second;
			}
			if (second == "")
			{
				return first;
			}
			return first + "/" + second;
		}
	} // namespace

	GameState::~GameState() = default;

	strova::Serializable* GameState::_create()
	{
		return new GameState();
	}

	void GameState::_setup()
	{
		kelda::GameState::_setup();
		if (this->level == nullptr && this->map == nullptr)
		{
			return;
		}
		this->_applyDifficulty();
	}

	void GameState::_applyDifficulty()
	{
		DataManager* manager = getDataManager();
		if (manager == nullptr || ludra::profile == nullptr)
		{
			return;
		}
		auto entry = manager->difficultyFactors.find(ludra::profile->get("Difficulty"));
		if (entry == manager->difficultyFactors.end())
		{
			return;
		}
		const darray<float> factors = entry->second;
		if (factors.size() == 0)
		{
			return;
		}
		// The step is held within the list: with three factors a "MetaDifficulty" of 5 gives step
		// 2, while -1 or text without a number gives step 0.
		const int step = std::clamp(scanInt(ludra::profile->get("MetaDifficulty")), 0, factors.size() - 1);
		const float factor = factors[step];
		// Speed is the inverse of patience: a factor of 1.4 gives about 0.71. The test also rules
		// out a division by zero.
		if (factor > 0.0f)
		{
			this->customerWaitingSpeed = 1.0f / factor;
		}
	}

	void GameState::_runStartScript()
	{
		// The level's own start script first; the tutorial only when none runs.
		kelda::GameState::_runStartScript();
		TempState* temp = dynamic_cast<TempState*>(tarvos::tempState);
		if (temp == nullptr || !temp->pendingTutorial)
		{
			return;
		}
		// Consumed whether or not a tutorial follows.
		temp->pendingTutorial = false;
		// An existing interpreter belongs to a start script, and the assignment below would
		// overwrite its pointer.
		if (this->interpreter != nullptr || this->levelName != tutorialLevelName)
		{
			return;
		}
		DataManager* manager = getDataManager();
		const dstr folder = this->level != nullptr ? this->level->filepath : dstr();
		const dstr path = joinPath(joinPath(manager != nullptr ? manager->getPath() : dstr(), folder), tutorialFileName);
		this->interpreterInputAllowed = false;
		this->interpreter = new tarvos::Interpreter();
		this->interpreter->addScript(new tarvos::SequenceScript(path, false));
	}
} // namespace System
