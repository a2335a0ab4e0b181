#include "vantor/TransitionManager.h"

namespace vantor
{
	TransitionManager::TransitionManager(menu::Transition* transition) : transition(transition) {}

	void TransitionManager::update() {}
} // namespace vantor
