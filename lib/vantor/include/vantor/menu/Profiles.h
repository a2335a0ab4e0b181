#pragma once

#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// Base of the menus that create, delete and select player profiles: each operation goes through
	// the profile manager, stores the profiles at once and refreshes the scene and the menu. The
	// concrete menu fills profile_name from its widgets and checks the profile manager for the outcome.
	class Profiles : public Base
	{
	public:
		explicit Profiles(Context* owner = nullptr, const dstr& name = "");

		dstr getLuaClassName() const override { return "vantor.menu.Profiles"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Profiles.__class_metatable"; }

		// The profile the next operation acts on; passed on unchanged, even when empty.
		dstr profile_name;

	protected:
		virtual void _createProfile();
		// Deleting the selected profile selects the one that takes its place in the list.
		virtual void _deleteProfile();
		virtual void _activateProfile();

		// Saves whatever the operation did, then shows the new state.
		void _storeAndRefresh();
	};
} // namespace vantor::menu
