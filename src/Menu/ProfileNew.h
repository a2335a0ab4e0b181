#pragma once

#include "Menu/ProfileNewBase.h"

namespace Menu
{
	// The new-profile panel of the profile list: a name that must be new, and a difficulty.
	class ProfileNew : public Bound<ProfileNewBase>
	{
	public:
		explicit ProfileNew(vantor::Context* owner);
		~ProfileNew() override;

		void show() override;

	protected:
		void _registerButtons() override;
		bool _create();
	};
} // namespace Menu
