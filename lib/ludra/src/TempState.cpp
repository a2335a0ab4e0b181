/*
 * Gives TempState its Lua names and its starting values; setup and clear both zero the time and
 * tutorial step index, while update and refresh do nothing.
 */
#include "ludra/TempState.h"

namespace ludra
{
	TempState* tempState = nullptr;

	TempState::~TempState() = default;

	dstr TempState::getLuaClassName() const
	{
		return "ludra.TempState";
	}

	dstr TempState::getLuaMetatableName() const
	{
		return "ludra.TempState.__class_metatable";
	}

	void TempState::setup()
	{
		this->time = 0.0f;
		this->tutorialStepIndex = 0;
	}

	void TempState::clear()
	{
		this->time = 0.0f;
		this->tutorialStepIndex = 0;
	}

	void TempState::update() {}

	void TempState::refresh() {}
} // namespace ludra
