/*
 * Shows the title menu, acts once on flags that other code left in the temp state, and gives
 * memory back on the way out when the game scene follows on a weak machine. The decision to free
 * memory falls in the destructor, when the scene manager already knows what comes next.
 */
#include "Scene/Title.h"

#include "Menu/Title.h"
#include "System/DeviceSize.h"
#include "System/TempState.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace Scene
{
	Title::Title() : vantor::scene::Base("scene/title", "title") {}

	Title::~Title()
	{
		if (shouldReleaseMemory())
		{
			// shouldReleaseMemory returns false without a scene manager, so only the window still
			// needs a null test.
			vantor::sceneManager->deactivateDataset("gui");
			if (vessa::window != nullptr)
			{
				vessa::window->handleLowMemoryWarningEvent();
			}
		}
	}

	bool Title::shouldReleaseMemory()
	{
		if (vantor::sceneManager == nullptr || vantor::sceneManager->getNextScene() == nullptr ||
		    vantor::sceneManager->getSceneName() != "Scene::Game")
		{
			return false;
		}
		// The render system reports no free texture memory on this platform: only RAM and the display count.
		return (System::isLowMemory() || System::isTinyDisplay());
	}

	void Title::_createMenus()
	{
		titleMenu = new Menu::Title(this);
		menus.add(titleMenu);
	}

	void Title::setup()
	{
		vantor::scene::Base::setup();
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		if (temp == nullptr)
		{
			return;
		}
		if (temp->onlineLoginPending)
		{
			// Cleared before the attempt, so a failed login is not repeated on the next visit. If
			// returnFromCredits is set as well, it waits for the next setup.
			temp->onlineLoginPending = false;
			trofel::Manager* manager = trofel::getManager();
			if (manager != nullptr && manager->hasOnlineSupport())
			{
				manager->connect();
			}
		}
		else if (temp->returnFromCredits)
		{
			temp->returnFromCredits = false;
			// Hidden first so that show starts from a hidden menu.
			titleMenu->instantHide();
			titleMenu->show();
		}
	}

	bool Title::refresh()
	{
		clearPreselection();
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}
} // namespace Scene
