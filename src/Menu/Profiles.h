#pragma once

#include "Menu/ProfileNewBase.h"

namespace Menu
{
	class ProfileNew;

	// The profile list: seven slots, add, delete the current profile, close once a profile exists.
	class Profiles : public Bound<ProfileOperations<vantor::menu::Profiles>>
	{
	public:
		static const int slotCount = 7;

		explicit Profiles(vantor::Context* owner);
		~Profiles() override;

		ProfileNew* getProfileNew() const { return profileNew; }

		bool refresh() override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;

	protected:
		// Owned by the context's child list.
		ProfileNew* profileNew = nullptr;

		void _createMenus() override;
		void _registerButtons() override;
		bool _selectOrAdd(vessaui::Object* object);
		bool _close();
	};
} // namespace Menu
