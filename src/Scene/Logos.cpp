#include "Scene/Logos.h"

#include "System/TempState.h"
#include "dorvik/Dir.h"
#include "ludra/DataManager.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"

namespace Scene
{
	Logos::Logos() : vantor::scene::Logos("scene/logos", "") {}

	Logos::~Logos() = default;

	dstr Logos::_getLogosPath()
	{
		dstr dataPath = (ludra::dataManager != nullptr ? ludra::dataManager->getPath() : dstr("data"));
		return dorvik::Dir::joinPath(dataPath, "graphics/logos");
	}

	void Logos::_onLogosFinished()
	{
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		bool firstProfile = (temp != nullptr && temp->createFirstProfile);
		// Called every frame until the scene manager finishes the scene: ask once.
		if (switchRequested)
		{
			return;
		}
		switchRequested = true;
		vantor::sceneManager->switchScene(firstProfile ? "Scene::ProfileNewFirst" : "Scene::Title");
		vantor::transitionManager->activate(1, 2.0f, 2.0f, false);
	}
} // namespace Scene
