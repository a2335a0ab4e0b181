#pragma once

#include "Menu/Bound.h"
#include "dorvik/Array.h"
#include "vantor/menu/Profiles.h"

namespace vessaui
{
	class EventArgs;
}

namespace Menu
{
	// The longest profile name the box takes.
	extern const int profileNameLength;
	// Every character a profile name may hold: printable Latin text without braces and brackets, which
	// would end the greeting's tags.
	const dstr& profileNameFilter();

	// The profile operations of every profile menu: the achievements profile and the selected level
	// follow the player profile.
	template <class B> class ProfileOperations : public B
	{
	public:
		using B::B;

	protected:
		void _createProfile() override;
		void _deleteProfile() override;
		void _activateProfile() override;
	};

	// Shared by the two new-profile panels: the name box and the difficulty with its two warnings.
	class ProfileNewBase : public Bound<ProfileOperations<vantor::menu::Profiles>>
	{
	public:
		ProfileNewBase(vantor::Context* owner, const dstr& name);
		~ProfileNewBase() override;

		darray<dstr> difficulties;
		dstr selectedDifficulty;

		bool refresh() override;
		void show() override;
		void hide() override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;
		vessaui::Object* createDataset() override;

	protected:
		void _registerButtons() override;
		bool _chooseDifficulty(vessaui::Object* object);
		void _onSubmitName(vessaui::EventArgs* args);
		// The difficulty option's button.
		void _turnOnDifficulty(const dstr& difficulty);
		dstr _getEnteredName() const;
	};
} // namespace Menu
