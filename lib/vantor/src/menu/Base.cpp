/*
 * Shows and hides a menu, at once or by fading and scaling two dataset objects, and keeps the
 * owner's modalMenu in step. createDataset finds the two objects; the animated forms of show and
 * hide put them in the start state and run them to the other end, but start nothing while an
 * animation still runs. inputAllowed is held false while the menu is hidden or animated. Derived
 * menus keep their own ButtonMap and pass it to _registerMapButton and _onMapButtonClick.
 */
#include "vantor/menu/Base.h"

#include "dorvik/Log.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"

namespace vantor::menu
{
	const float Base::visibility_animation_speed = 4.0f;
	const mvec2 Base::hidden_scale = mvec2(0.9f, 0.9f);

	namespace
	{
		const mvec2 shownScale = mvec2(1.0f, 1.0f);
	}

	Base::Base(Context* owner, const dstr& name) : Context(name)
	{
		this->owner = owner;
	}

	void Base::setVisible(bool value)
	{
		// One animated direction is enough to choose alpha for both, so showing and hiding always
		// act on the same property of the root.
		if (use_show_animation || use_hide_animation)
		{
			// Animated menus show and hide through the root's alpha.
			if (root != nullptr)
			{
				root->setAlpha(value ? 255 : 0);
			}
		}
		else if (root != nullptr)
		{
			root->setVisible(value);
		}
		if (value)
		{
			_setShown();
		}
		else
		{
			_setHidden();
		}
		_updateModal(value);
	}

	void Base::_updateModal(bool visible)
	{
		// Without an owner neither the modal slot nor the focus is touched.
		if (owner == nullptr)
		{
			return;
		}
		if (visible)
		{
			if (always_modal)
			{
				owner->modalMenu = this;
			}
			return;
		}
		// Another menu may have taken the slot meanwhile; hiding this one must not clear that
		// entry.
		if (owner->modalMenu == this)
		{
			owner->modalMenu = nullptr;
		}
		_releaseFocus();
	}

	void Base::_releaseFocus()
	{
		// Fetched before removeFocus, since the object is still needed for the notification
		// afterwards.
		vessaui::Object* focused = (dataset != nullptr ? dataset->getFocusedObject() : nullptr);
		if (focused == nullptr)
		{
			return;
		}
		if (vessa::window != nullptr)
		{
			vessa::window->hideVirtualKeyboard();
		}
		// removeFocus queues the object's "FocusLost" handler; the object itself is told at once.
		dataset->removeFocus();
		focused->notifyEvent(vessaui::Event::FocusLost, nullptr);
	}

	void Base::setup()
	{
		dlog::debug(logTag, "Menu setup: " + getName());
		Context::setup();
		refresh();
		if (visible_on_setup)
		{
			_setShown();
		}
		else
		{
			_setHidden();
		}
	}

	void Base::finish()
	{
		dlog::debug(logTag, "Menu finish: " + getName());
		Context::finish();
	}

	vessaui::Object* Base::createDataset()
	{
		vessaui::Object* result = Context::createDataset();
		if (fade_object_name != "")
		{
			// Context::createDataset has to come first, because the lookup goes through dataset.
			fade_object = dataset->getObject(fade_object_name);
		}
		if (scale_object_name != "")
		{
			scale_object = dataset->getObject(scale_object_name);
		}
		// Only a warning: with both objects null the readiness checks pass and the animations do
		// nothing.
		if ((use_show_animation || use_hide_animation) && fade_object == nullptr && scale_object == nullptr)
		{
			dlog::warn(logTag, "Using visibility animations without objects in: " + getName());
		}
		return result;
	}

	void Base::_showNow()
	{
		Context::show();
		refresh();
	}

	void Base::show()
	{
		if (!isVisible())
		{
			clearPreselection();
		}
		if (!use_show_animation)
		{
			_showNow();
			return;
		}
		// Also false for a menu that is already fully shown, so a repeated show does not restart
		// the fade.
		if (!_isHideFinished())
		{
			return;
		}
		if (owner != nullptr && always_modal)
		{
			owner->modalMenu = this;
		}
		refresh();
		// Input stays off during the animation; _startUpdate keeps it off as long as
		// isVisibilityAnimated holds.
		inputAllowed = false;
		// Stops what is left of an earlier animation and fixes the start: alpha 0 and scale 0.9,
		// from where the objects run to 255 and 1.
		_setHidden();
		_animateShow();
	}

	void Base::hide()
	{
		if (isVisible())
		{
			clearPreselection();
		}
		if (!use_hide_animation)
		{
			setVisible(false);
			return;
		}
		if (!_isShowFinished())
		{
			return;
		}
		// The modal slot and the focus are given up as the animation starts, not when it ends.
		_updateModal(false);
		inputAllowed = false;
		_setShown();
		_animateHide();
	}

	void Base::instantShow()
	{
		if (!isVisible())
		{
			clearPreselection();
		}
		_setShown();
		_showNow();
	}

	void Base::instantHide()
	{
		if (isVisible())
		{
			clearPreselection();
		}
		// Stops a running fade first; otherwise it could go on changing the objects after the menu
		// is hidden.
		_setHidden();
		setVisible(false);
	}

	void Base::_setShown()
	{
		if (fade_object != nullptr)
		{
			fade_object->animateStopAlpha();
			fade_object->setAlpha(255);
		}
		if (scale_object != nullptr)
		{
			scale_object->scaleStop();
			scale_object->setScale(shownScale);
		}
	}

	void Base::_setHidden()
	{
		if (fade_object != nullptr)
		{
			fade_object->animateStopAlpha();
			fade_object->setAlpha(0);
		}
		if (scale_object != nullptr)
		{
			scale_object->scaleStop();
			scale_object->setScale(hidden_scale);
		}
	}

	void Base::_animateShow()
	{
		if (fade_object != nullptr)
		{
			fade_object->fadeAlpha(255, visibility_animation_speed);
		}
		if (scale_object != nullptr)
		{
			scale_object->scale(shownScale, visibility_animation_speed);
		}
	}

	void Base::_animateHide()
	{
		if (fade_object != nullptr)
		{
			fade_object->fadeAlpha(0, visibility_animation_speed);
		}
		if (scale_object != nullptr)
		{
			scale_object->scale(hidden_scale, visibility_animation_speed);
		}
	}

	bool Base::_isHideFinished()
	{
		// Ready means idle and not fully shown: an idle alpha of 0 or 128 passes, 255 does not. An
		// absent object counts as ready, and both must agree.
		bool fadeReady = (fade_object == nullptr || (!fade_object->hasDynamicAnimation() && fade_object->getAlpha() != 255));
		bool scaleReady = (scale_object == nullptr || (!scale_object->hasDynamicAnimation() && scale_object->getScale() != shownScale));
		return (fadeReady && scaleReady);
	}

	bool Base::_isShowFinished()
	{
		// Mirror of _isHideFinished: an idle object passes unless it is at the hidden end, alpha 0
		// or hidden_scale.
		bool fadeReady = (fade_object == nullptr || (!fade_object->hasDynamicAnimation() && fade_object->getAlpha() != 0));
		bool scaleReady = (scale_object == nullptr || (!scale_object->hasDynamicAnimation() && scale_object->getScale() != hidden_scale));
		return (fadeReady && scaleReady);
	}

	bool Base::isVisibilityAnimated() const
	{
		if (!use_show_animation && !use_hide_animation)
		{
			return false;
		}
		return ((fade_object != nullptr && fade_object->hasDynamicAnimation()) ||
		        (scale_object != nullptr && scale_object->hasDynamicAnimation()));
	}

	bool Base::isShownForInput() const
	{
		if (root == nullptr)
		{
			return this->isVisible();
		}
		// Alpha is tested as well, because animated menus hide through it while the root's visible
		// flag stays set.
		return (root->isVisible() && root->getAlpha() > 0 && root->getHitTest() != vessaui::Object::HitTest::DisabledRecursive);
	}

	void Base::_startUpdate()
	{
		// Called first, so that the check below has the last word on inputAllowed.
		Context::_startUpdate();
		if (!isVisible() || isVisibilityAnimated())
		{
			inputAllowed = false;
		}
	}

	void Base::_registerMapButton(ButtonMap& map, vessaui::Object* object, ButtonCallback handler)
	{
		// Binding an object again replaces its earlier handler.
		map[object] = std::move(handler);
		_bindClick(object);
	}

	bool Base::_onMapButtonClick(ButtonMap& map, vessaui::Object* object)
	{
		bool consumed = false;
		if (map.hasKey(object) && _isButtonAllowed(object))
		{
			// Copied: the handler may bind the object again.
			ButtonCallback handler = map[object];
			consumed = _serveButton(object, handler);
		}
		else
		{
			clearPreselection();
		}
		// Called in every case and kept in its own variable; inside the || it would be skipped
		// once the handler had consumed the click.
		bool ownConsumed = Context::_onButtonClick(object);
		return (consumed || ownConsumed);
	}
} // namespace vantor::menu
