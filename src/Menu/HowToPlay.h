#pragma once

#include "Menu/Bound.h"
#include "Menu/SlideIn.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	// The help panel: ten sections laid out one below the other by their measured text heights.
	class HowToPlay : public Bound<vantor::menu::Base>
	{
	public:
		static const int sectionCount = 10;

		explicit HowToPlay(vantor::Context* owner);
		~HowToPlay() override;

		bool refresh() override;
		void onInputModeChanged(const vessa::InputMode& mode) override;
		vessaui::Object* createDataset() override;

	protected:
		void _registerButtons() override;
		void _updateTapText();
		OLVENA_SLIDE_IN_HOOKS
	};
} // namespace Menu
