#pragma once

#include "vantor/scene/Base.h"

namespace Menu
{
	class ProfileNewFirst;
}

namespace Scene
{
	// The first run's screen: the backdrop and the first-profile panel.
	class ProfileNewFirst : public vantor::scene::Base
	{
	public:
		ProfileNewFirst();
		~ProfileNewFirst() override;

		vantor::scene::Base* recreate() override { return new ProfileNewFirst(); }
		Menu::ProfileNewFirst* getProfileMenu() const { return profileMenu; }

		void setup() override;
		bool refresh() override;

	protected:
		// Owned by the context's child list.
		Menu::ProfileNewFirst* profileMenu = nullptr;

		void _createMenus() override;
	};
} // namespace Scene
