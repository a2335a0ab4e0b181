/*
 * Makes the checkpoints of solved levels visible in the scene's layout. createDataset() asks the
 * levels menu for the solved levels and looks up one object for each, so _createMenus() has to run
 * first; without a menu the layout stays unchanged.
 */
#include "kelda/scene/Levels.h"

#include "kelda/menu/Levels.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace kelda::scene
{
	Levels::Levels(const dstr& name, const dstr& playlistName) : vantor::scene::Base(name, playlistName) {}

	void Levels::_createMenus()
	{
		this->levelsMenu = this->_createLevelsMenu();
	}

	vessaui::Object* Levels::createDataset()
	{
		vessaui::Object* result = vantor::Context::createDataset();
		if (this->levelsMenu == nullptr || this->dataset == nullptr)
		{
			return result;
		}
		for (const dstr& levelName : this->levelsMenu->getSolvedLevels())
		{
			// A checkpoint missing from the layout is no error.
			const dstr checkpointName = this->_getCheckpointName(levelName);
			if (this->dataset->hasObject(checkpointName))
			{
				this->dataset->getObject(checkpointName)->setVisible(true);
			}
		}
		return result;
	}
} // namespace kelda::scene
