#pragma once

#include "vantor/menu/Transition.h"

namespace vessaui
{
	class LabelBase;
}

namespace Menu::Overlay
{
	// The scene-switch screen: fades in over an image (style 0) or a colour (style 1) with a loading
	// text, optionally asks for a click, and fades out.
	class Loading : public vantor::menu::Transition
	{
	public:
		Loading();
		~Loading() override;

		void onInputModeChanged(const vessa::InputMode& mode) override;
		vessaui::Object* createDataset() override;
		void onTransitionStart(int mode, float speed) override;
		void onTransitionFinish(int mode, float speed) override;
		void onWaitForInputStart() override;

	protected:
		bool _onButtonClick(vessaui::Object* object) override;
		vessaui::LabelBase* _getLoadingText() const;
	};
} // namespace Menu::Overlay
