/*
 * Runs a transition as a small state machine driven by flags. activate() stores the settings,
 * start() begins the opening phase, and repeated update() calls carry it through an optional wait
 * for input to the finishing callback. The transition pointer may be null, in which case the
 * phases still advance but no callbacks are made.
 */
#include "vantor/TransitionManager.h"

#include "dorvik/Log.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Transition.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/Object.h"

namespace vantor
{
	TransitionManager::TransitionManager(menu::Transition* transition) : transition(transition) {}

	void TransitionManager::activate(int mode, float startSpeed, float finishSpeed, bool waitForInput)
	{
		// Set only between activate() and start(), so the warning concerns a transition that was
		// armed but not yet started. One already running is dropped without it, as running is
		// cleared below.
		if (activated)
		{
			dlog::warn(logTag, "Last transition has not finished, overriding now!");
		}
		this->mode = mode;
		this->startSpeed = startSpeed;
		this->finishSpeed = finishSpeed;
		this->waitForInput = waitForInput;
		activated = true;
		running = false;
		starting = false;
		finishing = false;
	}

	void TransitionManager::start()
	{
		activated = false;
		running = true;
		starting = true;
		finishing = false;
		if (transition == nullptr)
		{
			return;
		}
		// No menu of ours returns an object here; one that does gets its animations restarted from rest.
		vessaui::Object* object = transition->getTransitionObject();
		if (object != nullptr)
		{
			object->animateStopAll();
		}
		transition->onTransitionStart(mode, startSpeed);
	}

	void TransitionManager::update()
	{
		if (!running)
		{
			return;
		}
		if (starting)
		{
			vessaui::Object* root = (transition != nullptr ? transition->getRoot() : nullptr);
			// The opening phase lasts while the root has a dynamic animation; a missing root ends
			// it at once.
			if (root != nullptr && root->hasDynamicAnimation())
			{
				return;
			}
			starting = false;
			if (!waitForInput)
			{
				// The finishing callback then comes with the next update, not this one.
				finishing = true;
			}
			return;
		}
		if (waitForInput)
		{
			// During a wait, finishing marks that onWaitForInputStart() has been called, so it is
			// called once and the input is first polled one update later.
			if (!finishing)
			{
				finishing = true;
				if (transition != nullptr)
				{
					transition->onWaitForInputStart();
				}
				return;
			}
			_confirmWait();
			return;
		}
		if (finishing)
		{
			if (transition != nullptr)
			{
				transition->onTransitionFinish(mode, finishSpeed);
			}
			finishing = false;
			running = false;
		}
	}

	void TransitionManager::_confirmWait()
	{
		bool confirmed = (input != nullptr && (input->isMouseTriggered() || input->isKeyTriggered(vessa::Key::Return) ||
		                                       input->isKeyTriggered(vessa::Key::Escape)));
		if (!confirmed)
		{
			return;
		}
		// The confirmation belongs to an overlay that is in front.
		if (sceneManager != nullptr && sceneManager->getActiveOverlay() != nullptr)
		{
			// The wait stays open, and the input is polled again on the next update.
			return;
		}
		if (global != nullptr)
		{
			global->playSound("");
		}
		// finishing is still true from the start of the wait, so clearing this flag lets the next
		// update run onTransitionFinish().
		waitForInput = false;
		if (transition != nullptr)
		{
			transition->onWaitForInputConfirm();
		}
		if (sceneManager != nullptr && sceneManager->getScene() != nullptr)
		{
			sceneManager->getScene()->blockInput();
		}
	}
} // namespace vantor
