/*
 * Runs a timed scene that plays sound cues as its clock passes them and ends by duration, key or
 * skip button. The key and duration paths check `done` before they call _onAnimationEnd(), which
 * sets it, and _startUpdate() then refuses input in later frames. The skip button takes another
 * route: _registerButtons() stores its handler and _onButtonClick() runs it through
 * _serveButton().
 */
#include "vantor/scene/Animation.h"

#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"

namespace vantor::scene
{
	Animation::Animation(const dstr& name, const dstr& playlistName) : Base(name, playlistName) {}

	void Animation::_registerButtons()
	{
		Base::_registerButtons();
		if (skip_button_name != "" && dataset != nullptr)
		{
			vessaui::Object* object = dataset->getObject(skip_button_name);
			if (object != nullptr)
			{
				_registerAnimationButton(object, &Animation::_onSkipButton);
			}
		}
	}

	void Animation::_registerAnimationButton(vessaui::Object* object, Handler handler)
	{
		animationButtons[object] = handler;
		_bindClick(object);
	}

	bool Animation::_onSkipButton(vessaui::Object* /*object*/)
	{
		_onAnimationEnd(true);
		return true;
	}

	void Animation::_startUpdate()
	{
		Base::_startUpdate();
		if (done)
		{
			// Set after the base call, so nothing done there can undo the refusal.
			inputAllowed = false;
		}
	}

	void Animation::_updateInput()
	{
		Base::_updateInput();
		if (!skippable || done || input == nullptr)
		{
			return;
		}
		if (input->isKeyTriggered(vessa::Key::Return) || input->isKeyTriggered(vessa::Key::Escape))
		{
			if (global != nullptr)
			{
				// No entry: the application's click sound.
				global->playSound(buttonSounds.tryGet(skip_button_name, ""));
			}
			_onAnimationEnd(true);
		}
	}

	void Animation::_updateMenus()
	{
		Base::_updateMenus();
		float now = time;
		float before = now - (sceneManager != nullptr ? sceneManager->timeDelta : 0.0f);
		if (sonra::manager != nullptr)
		{
			for (const auto& [cueTime, sound] : sound_cues)
			{
				// The window excludes its start, so neighbouring frames do not share a cue. A step
				// from 0.25 to 0.375 plays a cue at 0.3 but not one at 0.25, which belonged to the
				// frame before.
				if (before < cueTime && cueTime <= now)
				{
					sonra::manager->play(sound, 0.0f, false, 1.0f);
				}
			}
		}
		// A duration of zero or less means no end by time.
		if (!done && duration > 0.0f && duration <= now)
		{
			_onAnimationEnd(false);
		}
	}

	bool Animation::_onButtonClick(vessaui::Object* object)
	{
		bool consumed = false;
		if (animationButtons.hasKey(object) && _isButtonAllowed(object))
		{
			consumed = _serveButton(object, [this](vessaui::Object* button) { return (this->*animationButtons[button])(button); });
		}
		else
		{
			clearPreselection();
		}
		// The context's own map and the click sound.
		bool handled = Base::_onButtonClick(object);
		return (consumed || handled);
	}

	void Animation::_onAnimationEnd(bool /*skipped*/)
	{
		done = true;
	}
} // namespace vantor::scene
