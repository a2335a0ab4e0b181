#pragma once

#include "vantor/menu/Base.h"

namespace kelda::menu::game
{
	// Base of the pause menu: no input while hidden, animating or after the level has finished.
	class Pause : public vantor::menu::Base
	{
	public:
		using vantor::menu::Base::Base;

	protected:
		void _startUpdate() override;
		// Marks the level as restarted before the scene is made again, so the new scene sees it.
		virtual void _restartLevel();
		virtual void _quitLevel() = 0;
	};
} // namespace kelda::menu::game
