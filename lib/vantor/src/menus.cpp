/*
 * Decides whether a menu counts as shown for input, from its root object or else from its own
 * visibility.
 */
#include "vantor/menu/Base.h"
#include "vantor/menu/Transition.h"
#include "vessaui/Object.h"

namespace vantor::menu
{
	Base::Base(const dstr& name) : Context(name) {}

	bool Base::isVisibilityAnimated() const
	{
		return false;
	}

	bool Base::isShownForInput() const
	{
		if (root == nullptr)
		{
			return this->isVisible();
		}
		// A visible root at alpha 0 still does not count.
		return (root->isVisible() && root->getAlpha() > 0 && root->getHitTest() != vessaui::Object::HitTest::DisabledRecursive);
	}

	void Transition::onTransitionStart(int /*mode*/, float /*speed*/) {}
} // namespace vantor::menu
