#pragma once

#include "kelda/scene/Levels.h"

namespace Scene
{
	// The level map's background: pages, paths to the unlocked levels and region checkpoints, scrolled
	// together with the menu's buttons.
	class Levels : public kelda::scene::Levels
	{
	public:
		Levels();
		~Levels() override;

		vantor::scene::Base* recreate() override { return new Levels(); }
		vessaui::Object* createDataset() override;
		void setup() override;
		void _updateDisplay();

	protected:
		void _update() override;
		dstr _getCheckpointName(const dstr& levelName) override;
		kelda::menu::Levels* _createLevelsMenu() override;
	};
} // namespace Scene
