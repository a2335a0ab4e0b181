#include "Menu/Game/Finish.h"

namespace Menu::Game
{
	Finish::Finish(vantor::Context* owner) : kelda::menu::game::Finish(owner, "menu/game/finish")
	{
		this->always_modal = true;
		this->visible_on_setup = false;
	}

	Finish::~Finish() = default;
} // namespace Menu::Game
