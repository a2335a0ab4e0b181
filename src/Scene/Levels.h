#pragma once

#include <functional>

#include "Menu/Levels.h"
#include "kelda/scene/Levels.h"

namespace vessa
{
	struct SystemInfo;
}

namespace Scene
{
	// Short of memory for a level: under 1000 MB of memory, a free texture memory between 1 and 399 MB
	// (0: unknown) or a tiny display.
	bool isShortOfMemory(const vessa::SystemInfo& info, int freeTextureMegabytes);
	// The check on this machine; tests replace it.
	extern std::function<bool()> shortOfMemory;

	// The level map's background: pages, paths to the unlocked levels and the regions' houses and names,
	// scrolled together with the menu's buttons.
	class Levels : public kelda::scene::Levels
	{
	public:
		Levels();
		~Levels() override;

		vantor::scene::Base* recreate() override { return new Levels(); }
		vessaui::Object* createDataset() override;
		void setup() override;
		void _updateDisplay();

		Menu::MapElements wholeElements;

	protected:
		void _update() override;
		dstr _getCheckpointName(const dstr& levelName) override;
		kelda::menu::Levels* _createLevelsMenu() override;
		// A region with an unlocked level shows its house open and drops its "Coming soon".
		void _openRegions(const darray<dstr>& unlocked);
	};
} // namespace Scene
