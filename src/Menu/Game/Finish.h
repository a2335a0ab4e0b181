#pragma once

#include "kelda/menu/game/Finish.h"

namespace Menu::Game
{
	// The level's results panel.
	class Finish : public kelda::menu::game::Finish
	{
	public:
		explicit Finish(vantor::Context* owner);
		~Finish() override;
	};
} // namespace Menu::Game
