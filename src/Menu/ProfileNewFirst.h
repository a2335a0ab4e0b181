#pragma once

#include "Menu/ProfileNewBase.h"

namespace Menu
{
	class Localization;

	// The first-run panel: a name with a default, difficulty, sound on or off and the language; then
	// the first level starts at once.
	class ProfileNewFirst : public Bound<ProfileNewBase>
	{
	public:
		static const dstr defaultName;

		explicit ProfileNewFirst(vantor::Context* owner);
		~ProfileNewFirst() override;

		Localization* getLocalization() const { return localization; }

		bool refresh() override;
		vessaui::Object* createDataset() override;

	protected:
		// Owned by the context's child list.
		Localization* localization = nullptr;

		void _createMenus() override;
		void _registerButtons() override;
		bool _chooseSound();
		bool _createAndPlay();
	};
} // namespace Menu
