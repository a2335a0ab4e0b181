/*
 * Guards the life cycle of a game through the flags loaded, running and finished. The plain
 * methods check the flags, warn and return when a step does not fit, and otherwise call their
 * underscore counterparts, which change the state. The expected order is setup(), start(),
 * finish(), with resume() leading back from finished to playing. States constructed inside a
 * ReadScope are marked, so that dropping them causes no warning.
 */
#include "ludra/GameState.h"

#include <climits>
#include <cmath>
#include <utility>

#include "dorvik/Log.h"
#include "ludra/ludra.h"
#include "strova/Variable.h"

namespace ludra
{
	GameState* gameState = nullptr;

	namespace
	{
		// A counter, so scopes can nest, and one per thread, so a read on one thread does not mark
		// states made on another.
		thread_local int readsInProgress = 0;
	}

	GameState::ReadScope::ReadScope()
	{
		++readsInProgress;
	}

	GameState::ReadScope::~ReadScope()
	{
		--readsInProgress;
	}

	GameState::GameState() : madeByRead(readsInProgress > 0) {}

	GameState::~GameState()
	{
		// loaded is among the serialized variables, so a state made by a read can have it set
		// without setup() ever running here.
		if (this->loaded && !this->madeByRead)
		{
			dlog::warn(logTag, "GameState not cleared before deleting!");
		}
	}

	void GameState::_adoptRead()
	{
		// From now on the destructor warns again if the state was not cleared.
		this->madeByRead = false;
	}

	dstr GameState::getClassName() const
	{
		return "ludra::GameState";
	}

	darray<strova::Variable*> GameState::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(loaded));
		variables.add(STROVA_VARIABLE(running));
		variables.add(STROVA_VARIABLE(finished));
		variables.add(STROVA_VARIABLE(time));
		variables.add(STROVA_VARIABLE(tutorialActive));
		variables.add(STROVA_VARIABLE(tutorialStepIndex));
		return variables;
	}

	dstr GameState::getLuaClassName() const
	{
		return "ludra.GameState";
	}

	dstr GameState::getLuaMetatableName() const
	{
		return "ludra.GameState.__class_metatable";
	}

	void GameState::update()
	{
		if (this->running && !this->finished)
		{
			this->_update();
		}
	}

	void GameState::refresh() {}

	void GameState::setup()
	{
		if (this->loaded)
		{
			dlog::warn(logTag, "GameState not cleared before setting up, calling GameState::_clear() now!");
			this->_clear();
		}
		this->_setup();
		// _setup() returns nothing; it reports success by leaving loaded true.
		if (this->loaded)
		{
			this->refresh();
		}
		else
		{
			dlog::warn(logTag, "GameState::_setup() not successful, calling GameState::_clear() now!");
			this->_clear();
		}
	}

	void GameState::start()
	{
		if (!this->loaded)
		{
			dlog::warn(logTag, "Cannot start GameState, not set up!");
			return;
		}
		if (this->running)
		{
			dlog::warn(logTag, "Cannot start GameState, already running!");
			return;
		}
		this->_start();
	}

	void GameState::finish()
	{
		if (!this->running)
		{
			dlog::warn(logTag, "Cannot finish GameState, not running!");
			return;
		}
		if (this->finished)
		{
			dlog::warn(logTag, "Cannot finish GameState, already finished!");
			return;
		}
		this->_finish();
	}

	void GameState::resume()
	{
		if (!this->running)
		{
			dlog::warn(logTag, "Cannot resume GameState, not running!");
			return;
		}
		// Finishing leaves running set, so a finished game has both flags and start() still
		// refuses it.
		if (!this->finished)
		{
			dlog::warn(logTag, "Cannot resume GameState, not finished!");
			return;
		}
		this->_resume();
	}

	dstr GameState::getTimeString(bool showHours) const
	{
		// Scripts may write any number into time; a value outside int would make the conversion undefined.
		int seconds = 0;
		if (std::isnan(this->time))
		{
			seconds = 0;
		}
		else if (this->time >= (double)INT_MAX)
		{
			seconds = INT_MAX;
		}
		else if (this->time <= (double)INT_MIN)
		{
			seconds = INT_MIN;
		}
		else
		{
			seconds = (int)this->time;
		}
		// For 3725 seconds this gives "01:02:05" with hours and "62:05" without, where the minutes
		// run on past 59.
		if (showHours)
		{
			return dorvik::format("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
		}
		return dorvik::format("%02d:%02d", seconds / 60, seconds % 60);
	}

	void GameState::_swapData(GameState& other)
	{
		// madeByRead is not swapped: it tells how the object was made, not what it holds.
		std::swap(this->loaded, other.loaded);
		std::swap(this->running, other.running);
		std::swap(this->finished, other.finished);
		std::swap(this->time, other.time);
		std::swap(this->tutorialActive, other.tutorialActive);
		std::swap(this->tutorialStepIndex, other.tutorialStepIndex);
	}

	void GameState::_clear()
	{
		this->loaded = false;
		this->running = false;
		this->finished = false;
		this->tutorialActive = false;
		this->time = 0.0;
		this->tutorialStepIndex = 0;
	}

	void GameState::_setup()
	{
		this->loaded = true;
	}

	void GameState::_start()
	{
		this->running = true;
	}

	void GameState::_finish()
	{
		this->finished = true;
	}

	void GameState::_resume()
	{
		this->finished = false;
	}
} // namespace ludra
