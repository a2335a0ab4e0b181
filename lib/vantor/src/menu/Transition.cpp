/*
 * Empty defaults for a transition: the hooks return without doing anything, and
 * getTransitionObject() answers null, which a caller has to expect.
 */
#include "vantor/menu/Transition.h"

namespace vantor::menu
{
	Transition::Transition(const dstr& name) : Base(nullptr, name) {}

	void Transition::onTransitionStart(int /*mode*/, float /*speed*/) {}

	void Transition::onTransitionFinish(int /*mode*/, float /*speed*/) {}

	void Transition::onWaitForInputStart() {}

	void Transition::onWaitForInputConfirm() {}

	vessaui::Object* Transition::getTransitionObject()
	{
		return nullptr;
	}
} // namespace vantor::menu
