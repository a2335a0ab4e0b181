#pragma once

#include "vantor/menu/Localization.h"

namespace Menu
{
	// The language picker: a grid of flags; a change is stored in the profile and the fonts follow.
	class Localization : public vantor::menu::Localization
	{
	public:
		explicit Localization(vantor::Context* owner);
		~Localization() override;

		dstr getCurrentLanguage() override;

	protected:
		void _onLanguageChanged(const dstr& language) override;
	};
} // namespace Menu
