#include "Menu/Game/Dynamic.h"

#include "kelda/game/Item.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"

namespace Menu::Game
{
	Dynamic::Dynamic(vantor::Context* owner) : kelda::menu::game::Dynamic(owner, "menu/game/dynamic")
	{
		this->skipButtonName = "button_skip_cutscene";
		// The cancel keys press the skip button.
		this->cancelButtonName = "button_skip_cutscene";
		this->comboContainerName = "container_combo";
	}

	Dynamic::~Dynamic() = default;

	dstr Dynamic::_getComboImageBoxName(int index)
	{
		return "image_combo_" + dstr(index);
	}

	void Dynamic::_restartScene()
	{
		vantor::sceneManager->restartScene();
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(1, 2.0f, 2.0f, false);
		}
	}

	dstr Dynamic::_getComboImageName(kelda::game::Item* item)
	{
		return item->getName();
	}
} // namespace Menu::Game
