#pragma once

#include "vantor/scene/Base.h"

namespace Menu
{
	class Title;
}

namespace Scene
{
	// The title screen: its backdrop and the title menu.
	class Title : public vantor::scene::Base
	{
	public:
		Title();
		// Frees the interface textures when the game scene follows on a machine short of memory.
		~Title() override;

		vantor::scene::Base* recreate() override { return new Title(); }
		Menu::Title* getTitleMenu() const { return titleMenu; }

		void setup() override;
		bool refresh() override;

		// The game scene follows and the machine is short of memory or has a tiny display.
		static bool shouldReleaseMemory();

	protected:
		// Owned by the context's child list.
		Menu::Title* titleMenu = nullptr;

		void _createMenus() override;
	};
} // namespace Scene
