// The context's click pipeline: clicks queue their object, update runs at most one callback.
#include "bindra_vessaui/CallbackFunctionEvent.h"
#include "bindra_vessaui/CallbackScriptEvent.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vantor/Context.h"
#include "vantor/Global.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TempState.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"

namespace vantor
{
	namespace
	{
		// For an object named "play" the child "play_preselected" is its highlight, which
		// preselectButton shows and clearPreselection hides.
		const dstr preselectedSuffix = "_preselected";

		vessaui::Object* marker(vessaui::Object* object)
		{
			return dynamic_cast<vessaui::Object*>(object->findChildByName(object->getName() + preselectedSuffix));
		}
	} // namespace

	void Context::_registerButton(vessaui::Object* object, ButtonCallback callback)
	{
		buttonCallbacks[object] = std::move(callback);
		_bindClick(object);
	}

	void Context::_bindClick(vessaui::Object* object)
	{
		// The has check keeps a rebound button from being listed twice. Objects that are not a
		// ButtonBase are not added here and make no click sound through this path.
		if (dynamic_cast<vessaui::ButtonBase*>(object) != nullptr && !soundButtons.has(object))
		{
			soundButtons.add(object);
		}
		object->registerEvent(vessaui::Event::Click, new vessaui::MemberCallbackEvent<Context>(this, &Context::_queueCallback));
	}

	void Context::_queueCallback(vessaui::EventArgs* args)
	{
		if (args->object != nullptr)
		{
			callbackQueue.add(args->object);
		}
	}

	bool Context::isCallbackQueued() const
	{
		if (callbackQueue.size() > 0)
		{
			return true;
		}
		for (Context* menu : menus)
		{
			if (menu->isCallbackQueued())
			{
				return true;
			}
		}
		return false;
	}

	// Serves queued clicks in order until one is consumed, then drops the rest. Clicks still
	// waiting while inputAllowed is false are dropped too, not kept for later.
	void Context::_updateCallbacks()
	{
		// Remembered so that the code after the loop can tell a preselection made in this pass
		// from one that was already there.
		vessaui::Object* preselected = preselectedButton;
		while (inputAllowed && callbackQueue.size() > 0)
		{
			vessaui::Object* object = callbackQueue.removeFirst();
			// True means a callback ran. A click that only preselected a button or was refused
			// returns false, and the next one in the queue gets its turn.
			if (_onButtonClick(object))
			{
				if (sceneManager != nullptr)
				{
					sceneManager->blockInput();
				}
				// A context outside the manager's lists is blocked too.
				inputAllowed = false;
				break;
			}
		}
		if (preselectedButton != preselected && preselectedButton != nullptr)
		{
			if (sceneManager != nullptr)
			{
				sceneManager->blockInput();
			}
			inputAllowed = false;
		}
		else if (preselectedButton == preselected && input != nullptr && input->isMouseReleased())
		{
			clearPreselection();
		}
		callbackQueue.clear();
	}

	// The sound plays whether or not the click was consumed. It comes after the callback, so the
	// object must still exist when the callback returns.
	bool Context::_onButtonClick(vessaui::Object* object)
	{
		bool consumed = false;
		if (buttonCallbacks.hasKey(object) && _isButtonAllowed(object))
		{
			// Copied: the callback may bind the object again.
			ButtonCallback callback = buttonCallbacks[object];
			consumed = _serveButton(object, callback);
		}
		else
		{
			clearPreselection();
		}
		_playClickSound(object);
		return consumed;
	}

	// In touch mode a preselectable button takes two taps: the first highlights it and returns
	// false, the second finds it in preselectedButton and runs the callback. The callback's own
	// result decides about the highlight, not about whether the click was consumed.
	bool Context::_serveButton(vessaui::Object* object, const ButtonCallback& callback)
	{
		bool touch = (vessa::window != nullptr && vessa::window->getInputMode() == vessa::InputMode::Touch);
		if (touch && preselectableButtons.has(object) && object != preselectedButton)
		{
			preselectButton(object);
			return false;
		}
		if (tutorialFilterEnabled && !tutorialExemptButtons.has(object) && tempState != nullptr)
		{
			// Done before the callback, so the callback runs with the step index already raised.
			tempState->increaseTutorialStepIndex();
		}
		if (callback(object))
		{
			clearPreselection();
		}
		return true;
	}

	void Context::_playClickSound(vessaui::Object* object)
	{
		if (soundButtons.has(object) && global != nullptr)
		{
			// No entry: the default click sound; an empty entry: silence.
			if (!buttonSounds.hasKey(object->getName()))
			{
				global->playSound("");
			}
			else if (buttonSounds[object->getName()] != "")
			{
				global->playSound(buttonSounds[object->getName()]);
			}
		}
	}

	// Without the filter each button passes, and exempt ones pass even with it. For the rest the
	// full name is split at its first dot and handed to tempState: "shop.list.buy" becomes "shop"
	// and "list.buy".
	bool Context::_isButtonAllowed(vessaui::Object* object)
	{
		if (!tutorialFilterEnabled || tutorialExemptButtons.has(object))
		{
			return true;
		}
		if (object == nullptr)
		{
			return false;
		}
		dstr fullName = object->getFullName();
		darray<dstr> parts;
		int dot = (int)fullName.find('.');
		if (dot < 0)
		{
			parts.add(fullName);
		}
		else
		{
			parts.add(fullName.subString(0, dot));
			parts.add(fullName.subString(dot + 1, (int)fullName.size() - dot - 1));
		}
		parts.removeAll("");
		return (tempState == nullptr || tempState->checkSelect(parts));
	}

	void Context::_updateInput()
	{
		if (!isVisible() || !isEnabled() || input == nullptr || dataset == nullptr)
		{
			return;
		}
		bool found = false;
		if (confirmButtonName != "")
		{
			_clickNamed(confirmButtonName, input->getConfirmKeys(), found);
		}
		// The cancel button gets its turn only if no confirm key hit an existing object, so one
		// call does not click both.
		if (!found && cancelButtonName != "")
		{
			_clickNamed(cancelButtonName, input->getCancelKeys(), found);
		}
	}

	// Sets found as soon as a key is triggered and the object exists, even if the object is
	// disabled or hidden: a confirm button that cannot be clicked still holds back cancel. A
	// missing object leaves found alone.
	void Context::_clickNamed(const dstr& name, const darray<vessa::Key>& keys, bool& found)
	{
		for (const vessa::Key& key : keys)
		{
			if (input->isKeyTriggered(key))
			{
				vessaui::Object* object = dataset->getObject(name);
				if (object == nullptr)
				{
					return;
				}
				found = true;
				if (object->isDerivedEnabled() && object->isDerivedVisible())
				{
					// Queued like a real click: the callback runs in the next frame.
					object->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
				}
				return;
			}
		}
	}

	// The result tells whether a marker was shown. The object is preselected either way, so one
	// without a marker child still waits for its second tap.
	bool Context::preselectButton(vessaui::Object* object)
	{
		clearPreselection();
		preselectedButton = object;
		vessaui::Object* child = marker(object);
		if (child == nullptr)
		{
			return false;
		}
		child->setVisible(true);
		return true;
	}

	bool Context::clearPreselection()
	{
		vessaui::Object* object = preselectedButton;
		preselectedButton = nullptr;
		if (object == nullptr)
		{
			return false;
		}
		vessaui::Object* child = marker(object);
		if (child == nullptr)
		{
			return false;
		}
		child->setVisible(false);
		return true;
	}

	void Context::_registerLuaButtonCallback(vessaui::Object* object)
	{
		// The event is looked up at click time, so a rebound button runs its latest event.
		_registerButton(object, [this](vessaui::Object* clicked) { return _callLuaButton(clicked); });
	}

	// Takes ownership of event and disposes of the one it replaces.
	void Context::_setLuaButtonEvent(vessaui::Object* object, vessaui::Event* event, bool preselectable)
	{
		if (luaButtonEvents.hasKey(object))
		{
			vessaui::Event* old = luaButtonEvents[object];
			luaButtonEvents.removeKey(object);
			// A callback that binds its own button again must not lose the event it runs in.
			if (old == runningLuaButtonEvent)
			{
				retiredLuaButtonEvents.add(old);
			}
			else
			{
				delete old;
			}
		}
		_registerLuaButtonCallback(object);
		if (preselectable && !preselectableButtons.has(object))
		{
			preselectableButtons.add(object);
		}
		luaButtonEvents[object] = event;
	}

	void Context::registerLuaButton(vessaui::Object* object, const dstr& script, const dstr& environment)
	{
		_setLuaButtonEvent(object, new bindra::CallbackScriptEvent(script, environment), false);
	}

	void Context::registerLuaButton(vessaui::Object* object, int functionReference, const darray<int>& argumentReferences)
	{
		_setLuaButtonEvent(object, new bindra::CallbackFunctionEvent(functionReference, argumentReferences), false);
	}

	void Context::registerLuaButtonPreselectable(vessaui::Object* object, const dstr& script, const dstr& environment)
	{
		_setLuaButtonEvent(object, new bindra::CallbackScriptEvent(script, environment), true);
	}

	void Context::registerLuaButtonPreselectable(vessaui::Object* object, int functionReference, const darray<int>& argumentReferences)
	{
		_setLuaButtonEvent(object, new bindra::CallbackFunctionEvent(functionReference, argumentReferences), true);
	}

	// Returns true on each path, so _serveButton clears the preselection after a script button,
	// even if its script failed.
	bool Context::_callLuaButton(vessaui::Object* object)
	{
		if (!luaButtonEvents.hasKey(object))
		{
			return true;
		}
		vessaui::Event* event = luaButtonEvents[object];
		vessaui::EventArgs args(vessaui::Event::Click, object);
		// A callback can lead to another _callLuaButton. The outer event is put back afterwards,
		// and retired events are freed once outer is null, when no event is executing any more.
		vessaui::Event* outer = runningLuaButtonEvent;
		runningLuaButtonEvent = event;
		try
		{
			event->execute(&args);
		}
		catch (dorvik::_Exception& e)
		{
			// A script callback raises its Lua error; like a function callback's it ends here, logged.
			dlog::error(logTag, "Callback Error:\n" + e.getMessage());
		}
		runningLuaButtonEvent = outer;
		if (outer == nullptr)
		{
			for (vessaui::Event* retired : retiredLuaButtonEvents)
			{
				delete retired;
			}
			retiredLuaButtonEvents.clear();
		}
		return true;
	}
} // namespace vantor
