#include "vantor/menu/Base.h"
#include "vantor/menu/Transition.h"

namespace vantor::menu
{
	Base::Base(const dstr& name) : Context(name) {}

	bool Base::isVisible() const
	{
		return false;
	}

	bool Base::isVisibilityAnimated() const
	{
		return false;
	}

	bool Base::isShownForInput() const
	{
		return this->isVisible();
	}

	void Transition::onTransitionStart(int /*mode*/, float /*speed*/) {}
} // namespace vantor::menu
