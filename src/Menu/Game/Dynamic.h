#pragma once

#include "kelda/menu/game/Dynamic.h"

namespace Menu::Game
{
	// The level's moving pieces over the map: the skip button of the scripted scenes and the combo
	// above the cook.
	class Dynamic : public kelda::menu::game::Dynamic
	{
	public:
		explicit Dynamic(vantor::Context* owner);
		~Dynamic() override;

	protected:
		dstr _getComboImageBoxName(int index) override;
		dstr _getComboImageName(kelda::game::Item* item) override;
		// Skipping restarts the level behind a transition; it then skips its start script.
		void _restartScene() override;
	};
} // namespace Menu::Game
