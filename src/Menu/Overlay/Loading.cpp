/*
 * Drives the screen shown during a transition: it fades the root in with a waiting text, turns
 * that text into a pulsing prompt when input is needed, and fades out at the end.
 * onTransitionStart() resets what the last run left behind, so the same objects serve again. The
 * prompt's wording depends on the input mode, both when it is set and when the mode changes later.
 */
#include "Menu/Overlay/Loading.h"

#include "System/Texts.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace Menu::Overlay
{
	Loading::Loading() : vantor::menu::Transition("menu/overlay/loading") {}

	Loading::~Loading() = default;

	void Loading::onInputModeChanged(const vessa::InputMode& mode)
	{
		vantor::menu::Transition::onInputModeChanged(mode);
		// The input mode can change while there is no dataset, and then there is no label to
		// update.
		if (dataset != nullptr)
		{
			System::updateTapTextKey(_getLoadingText());
		}
	}

	vessaui::Object* Loading::createDataset()
	{
		return vantor::menu::Transition::createDataset();
	}

	bool Loading::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Transition::_onButtonClick(object);
	}

	vessaui::LabelBase* Loading::_getLoadingText() const
	{
		return dataset->getObject<vessaui::LabelBase>("loading_text");
	}

	void Loading::onTransitionStart(int mode, float speed)
	{
		vessaui::Object* image = getObject("transition_image");
		vessaui::Object* color = getObject("transition_color");
		image->setVisible(false);
		color->setVisible(false);
		_getLoadingText()->setTextKey("texts.LoadingPleaseWait");
		vessaui::Object* text = getObject("loading_text");
		text->setVisible(true);
		// The pulse started by onWaitForInputStart() may have left the text enlarged, so it is
		// stopped before the scale is reset.
		text->scaleStop();
		text->setScale(1.0f, 1.0f);
		if (mode == 0)
		{
			image->setVisible(true);
		}
		else if (mode == 1)
		{
			color->setVisible(true);
		}
		if (speed > 0.0f)
		{
			root->setAlpha(0);
			root->fadeAlpha(255, speed);
		}
		else
		{
			// A fade still running would overwrite the alpha set next, so it is stopped first.
			root->animateStopAlpha();
			root->setAlpha(255);
		}
	}

	void Loading::onTransitionFinish(int /*mode*/, float speed)
	{
		// The loading is over: the fade-out shows the next screen, not the loading text over it.
		getObject("loading_text")->setVisible(false);
		if (speed > 0.0f)
		{
			root->setAlpha(255);
			root->fadeAlpha(0, speed);
		}
		else
		{
			root->animateStopAlpha();
			root->setAlpha(0);
		}
	}

	void Loading::onWaitForInputStart()
	{
		// With no window the plain click prompt is used.
		bool touch = (vessa::window != nullptr && vessa::window->getInputMode() == vessa::InputMode::Touch);
		_getLoadingText()->setTextKey(touch ? "texts.ClickToContinue_TAP" : "texts.ClickToContinue");
		// Swings between 1.0 and 1.2 once a second, starting at 1.0.
		getObject("loading_text")->animateScale(1.1f, 0.1f, 1.0f, vessaui::Animator::AnimationFunction::Sine, 0.75f, -1.0f, 0.0f);
	}
} // namespace Menu::Overlay
