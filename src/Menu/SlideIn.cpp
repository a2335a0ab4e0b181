#include "Menu/SlideIn.h"

#include "vessaui/Animator.h"
#include "vessaui/Object.h"

namespace Menu::SlideIn
{
	namespace
	{
		const float slideSpeed = 3.0f;
		// The hide animations run about this long.
		const float waitTime = 0.33333334f;

		void _slide(vessaui::Object* root, float start)
		{
			float width = root->getWidth();
			root->animateX(-width, width, slideSpeed, vessaui::Animator::AnimationFunction::Sine, start, 0.25f, 0.0f);
		}
	} // namespace

	void animateShow(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			_slide(menu.getRoot(), 0.0f);
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->setAlpha(255);
		}
		menu.waitFor(waitTime);
	}

	void animateHide(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			_slide(menu.getRoot(), 0.25f);
		}
		menu.waitFor(waitTime);
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateAlpha(128.0f, 128.0f, 2.99f, vessaui::Animator::AnimationFunction::Square, 0.0f, 0.501f, 0.0f);
		}
	}

	void setShown(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			menu.getRoot()->animateStopX();
			menu.getRoot()->setX(0.0f);
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateStopAlpha();
			menu.getFadeObject()->setAlpha(255);
		}
		if (menu.getScaleObject() != nullptr)
		{
			menu.getScaleObject()->scaleStop();
			menu.getScaleObject()->setScale(1.0f, 1.0f);
		}
	}

	void setHidden(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			menu.getRoot()->animateStopX();
			menu.getRoot()->setX(-menu.getRoot()->getWidth());
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateStopAlpha();
			menu.getFadeObject()->setAlpha(0);
		}
		if (menu.getScaleObject() != nullptr)
		{
			menu.getScaleObject()->scaleStop();
			menu.getScaleObject()->setScale(vantor::menu::Base::hidden_scale);
		}
	}
} // namespace Menu::SlideIn
