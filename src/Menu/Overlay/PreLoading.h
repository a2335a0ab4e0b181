#pragma once

#include "vantor/menu/Base.h"

namespace Menu::Overlay
{
	// The screen drawn while the start-up loading runs.
	class PreLoading : public vantor::menu::Base
	{
	public:
		PreLoading();
		~PreLoading() override;
	};
} // namespace Menu::Overlay
