/*
 * Creates, deletes or activates the profile named by profile_name. Each action ends in
 * _storeAndRefresh, which saves before it refreshes the scene and then this menu.
 */
#include "vantor/menu/Profiles.h"

#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace vantor::menu
{
	Profiles::Profiles(Context* owner, const dstr& name) : Base(owner, name) {}

	void Profiles::_createProfile()
	{
		ludra::ProfileManager::createProfile(profile_name);
		_storeAndRefresh();
	}

	void Profiles::_deleteProfile()
	{
		ludra::ProfileManager::deleteProfile(profile_name, "");
		_storeAndRefresh();
	}

	void Profiles::_activateProfile()
	{
		ludra::ProfileManager::activateProfile(profile_name);
		_storeAndRefresh();
	}

	void Profiles::_storeAndRefresh()
	{
		ludra::ProfileManager::save();
		// Without a scene manager the change is still saved and the menu itself refreshed.
		if (sceneManager != nullptr)
		{
			sceneManager->trySceneRefresh();
		}
		refresh();
	}
} // namespace vantor::menu
