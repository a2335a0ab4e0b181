/*
 * Wraps the inherited show and hide steps with a vertical slide of "animation_container". The two
 * _animate methods start the motion, set a wait and then hand over to the base class; _setShown
 * and _setHidden put the panel straight at its end position. Y = 0 is the open position and minus
 * the root's height the closed one.
 */
#include "Menu/Overlay/LuaConsole.h"

#include "dorvik/Dir.h"
#include "vessaui/Animator.h"
#include "vessaui/Object.h"

namespace Menu::Overlay
{
	namespace
	{
		const float slideSpeed = 3.0f;
	}

	LuaConsole::LuaConsole(const dstr& userFolder) : tarvos::menu::overlay::LuaConsole("menu/overlay/lua_console")
	{
		logTemplateName = "label_log_template";
		codeEditBoxName = "editbox_code";
		runButtonName = "button_run";
		historyFilename = dorvik::Dir::joinPath(userFolder, "console.dat");
		fade_object_name = "root";
		use_show_animation = true;
		use_hide_animation = true;
	}

	LuaConsole::~LuaConsole() = default;

	vessaui::Object* LuaConsole::_getSlider() const
	{
		return getObject("animation_container");
	}

	void LuaConsole::_animateShow()
	{
		float height = root->getHeight();
		// The slide covers one root height, read at call time, so it fits the current size.
		_getSlider()->animateY(-height, height, slideSpeed, vessaui::Animator::AnimationFunction::Sine, 0.0f, 0.25f, 0.0f);
		waitFor(1.0f / slideSpeed);
		tarvos::menu::overlay::LuaConsole::_animateShow();
	}

	void LuaConsole::_animateHide()
	{
		float height = root->getHeight();
		_getSlider()->animateY(-height, height, slideSpeed, vessaui::Animator::AnimationFunction::Sine, 0.25f, 0.25f, 0.0f);
		waitFor(0.25f);
		tarvos::menu::overlay::LuaConsole::_animateHide();
	}

	void LuaConsole::_setShown()
	{
		vessaui::Object* slider = _getSlider();
		// A slide still running would overwrite the fixed Y set next.
		slider->animateStopY();
		slider->setY(0.0f);
		tarvos::menu::overlay::LuaConsole::_setShown();
	}

	void LuaConsole::_setHidden()
	{
		vessaui::Object* slider = _getSlider();
		slider->animateStopY();
		slider->setY(-root->getHeight());
		tarvos::menu::overlay::LuaConsole::_setHidden();
	}
} // namespace Menu::Overlay
