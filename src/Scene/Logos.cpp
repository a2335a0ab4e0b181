/*
 * Ties the logo scene to four image boxes, taken from the dataset when it defines the full set and
 * left to _createImageBoxes otherwise, and asks for the next scene once the logos are done.
 */
#include "Scene/Logos.h"

#include "System/TempState.h"
#include "dorvik/Dir.h"
#include "ludra/DataManager.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"

namespace Scene
{
	Logos::Logos() : vantor::scene::Logos("scene/logos", "") {}

	Logos::~Logos() = default;

	vessaui::Object* Logos::createDataset()
	{
		const char* const boxNames[4] = {"image_stretch", "image_zoom", "image_16_9", "image_9_16"};
		bool allPresent = true;
		vantor::scene::Base::createDataset();
		for (const char* name : boxNames)
		{
			// The null test comes first, so a scene without a dataset ends with allPresent false
			// and skips the lookups below.
			allPresent = allPresent && dataset != nullptr && dataset->hasObject(name);
		}
		_loadLogos();
		if (!allPresent)
		{
			_createImageBoxes();
			return root;
		}
		for (int i = 0; i < 4; ++i)
		{
			// The order of boxNames decides the slot: index 0 is the stretched box, index 3 the
			// 9:16 one.
			imageBoxes[i] = dataset->getObject<vessaui::ImageBox>(boxNames[i]);
		}
		return root;
	}

	dstr Logos::_getLogosPath()
	{
		dstr dataPath = (ludra::dataManager != nullptr ? ludra::dataManager->getPath() : dstr("data"));
		return dorvik::Dir::joinPath(dataPath, "graphics/logos");
	}

	void Logos::_onLogosFinished()
	{
		// A temp state that is null or of another type counts as no first profile and leads to the
		// title.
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
