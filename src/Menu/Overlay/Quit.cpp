/*
 * Connects the two answers of the quit question to their actions. "button_yes" asks the scene
 * manager to finish and leaves the overlay as it is, while "button_no" only hides the overlay; the
 * same two names are given to the base class as its confirm and cancel buttons.
 */
#include "Menu/Overlay/Quit.h"

#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace Menu::Overlay
{
	Quit::Quit() : vantor::menu::Overlay("menu/overlay/quit")
	{
		use_show_animation = true;
		use_hide_animation = true;
		scale_object_name = "container";
		confirmButtonName = "button_yes";
		cancelButtonName = "button_no";
	}

	Quit::~Quit() = default;

	void Quit::_registerButtons()
	{
		vantor::menu::Overlay::_registerButtons();
		_registerOverlayButton(getObject("button_yes"),
		                       [](vessaui::Object* /*object*/)
		                       {
			                       // Without a scene manager the click is still reported as
			                       // handled, but nothing ends.
			                       if (vantor::sceneManager != nullptr)
			                       {
				                       vantor::sceneManager->finish();
			                       }
			                       return true;
		                       });
		_registerOverlayButton(getObject("button_no"),
		                       [this](vessaui::Object* /*object*/)
		                       {
			                       hide();
			                       return true;
		                       });
	}

	bool Quit::_onButtonClick(vessaui::Object* object)
	{
		return vantor::menu::Overlay::_onButtonClick(object);
	}
} // namespace Menu::Overlay
