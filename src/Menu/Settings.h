#pragma once

#include "Menu/Bound.h"
#include "Menu/SlideIn.h"
#include "dorvik/Array.h"
#include "vantor/menu/Settings.h"

namespace vessaui
{
	class EventArgs;
}

namespace Menu
{
	// The settings panel without the difficulty (the pause menu's): volumes, the full-screen switch
	// where the configuration allows it, and the version.
	class SettingsBase : public Bound<vantor::menu::Settings>
	{
	public:
		explicit SettingsBase(vantor::Context* owner);
		~SettingsBase() override;

		// The bar's level for a pointer at m (0..1) on a setter of width h over a bar of width l: 0 at
		// the start margin, 1 at the end margin, linear between.
		static float volumeFromPointer(float m, float h, float l);

		void setup() override;
		vessaui::Object* createDataset() override;

	protected:
		void _registerButtons() override;
		dstr _getChoiceText(const dstr& choice) override;
		void _refreshValues() override;
		darray<dstr> _applyValues() override;

		void _onSetProgress(vessaui::EventArgs* args);
		void _onSoundReleased(vessaui::EventArgs* args);
		// The knob over the bar's level.
		void _placeKnob(const dstr& key, float width, float level);
		void _colourFullscreen();
		// The shown rows close up and the panel ends under OK; again after a row is shown.
		void _fitPanel();
		bool _close();
		OLVENA_SLIDE_IN_HOOKS
	};

	// The title's settings panel: the difficulty of the current profile as well, with a warning for Hard.
	class Settings : public Bound<SettingsBase>
	{
	public:
		explicit Settings(vantor::Context* owner);
		~Settings() override;

		darray<dstr> difficulties;

		void setup() override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;
		vessaui::Object* createDataset() override;

	protected:
		void _registerButtons() override;
		void _refreshValues() override;
		darray<dstr> _applyValues() override;
		void _colourDifficulties();
		void _updateBalloons();
		bool _requestHard();
	};
} // namespace Menu
