#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vessaui
{
	class EventArgs;
}

namespace vantor::menu
{
	// Base of the settings menu: named options kept as strings in the active profile, shown and
	// changed by dataset objects named after the option with a fixed suffix ("_container",
	// "_increase", "_decrease", "_value", "_progress_bar", "_option_<choice>"). A change is stored at
	// once unless apply_immediately is cleared; a change of a restart option shows one notice dialog.
	class Settings : public Base
	{
	public:
		struct IntOption
		{
			bool enabled = true;
			int min = 0;
			int max = 100;
			int step = 1;
			// The value text ends with a percent sign.
			bool percent = false;
			// Shown as a progress bar (value / 100) instead of a text.
			bool progress_bar = false;
			int value = 0;
		};

		// A fraction from 0 to 1.
		struct FloatOption
		{
			bool enabled = true;
			bool percent = false;
			float step = 0.1f;
			float value = 0.0f;
		};

		struct BoolOption
		{
			bool enabled = true;
			bool value = false;
		};

		// Meant to hold at least one choice; an empty list selects nothing.
		struct ChoiceOption
		{
			bool enabled = true;
			darray<dstr> choices;
			dstr current;

			// A current value missing from the list counts as index -1.
			void selectNext();
			void selectPrevious();
		};

		// The name of the input state the restart notice is shown under.
		static const dstr RestartStateName;

		Settings(Context* owner, const dstr& name, const dstr& restartDialogName, const dstr& restartTextKey, const dstr& onTextKey,
		         const dstr& offTextKey);

		dstr getLuaClassName() const override { return "vantor.menu.Settings"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Settings.__class_metatable"; }

		bool apply_immediately = true;
		// A restart option changed since the last notice.
		bool restart_required = false;
		// Empty: no notice is ever shown.
		dstr restart_text_key;
		dstr on_text_key;
		dstr off_text_key;
		// A dialog registered with the scene manager.
		dstr restart_dialog_name;
		dmap<dstr, IntOption> int_options;
		dmap<dstr, FloatOption> float_options;
		// Switched by two buttons, shown as a text.
		dmap<dstr, BoolOption> switch_options;
		// Shown and switched by a toggle button.
		dmap<dstr, BoolOption> toggle_options;
		// Shown through _getChoiceText.
		dmap<dstr, ChoiceOption> choice_options;
		// Shown as the raw value.
		dmap<dstr, ChoiceOption> raw_choice_options;
		darray<dstr> restart_keys;

		void setup() override;
		bool refresh() override;
		vessaui::Object* createDataset() override;

		// The profile's truth value of a text: false for "", "0" and "false" in any letter case.
		static bool _toBool(const dstr& text);

	protected:
		ButtonMap settingsButtons;

		void _registerButtons() override;
		bool _onButtonClick(vessaui::Object* object) override;
		// The text key shown for a choice.
		virtual dstr _getChoiceText(const dstr& choice) = 0;
		virtual void _refreshValues();
		// Writes every option into the active profile and saves; the names whose stored value changed.
		virtual darray<dstr> _applyValues();

		// Reads every option from the active profile; without one the values stay.
		void _loadValues();
		void _onOptionChanged(const dstr& name);
		void _registerSettingsButton(vessaui::Object* object, ButtonCallback handler);

	private:
		void _registerIntButtons();
		void _registerFloatButtons();
		void _registerBoolButtons();
		void _registerChoiceButtons(dmap<dstr, ChoiceOption>& options, bool raw);
		// Option buttons of every choice that has one; a click selects the choice in options.
		void _registerOptionButtons(dmap<dstr, ChoiceOption>& options, const dstr& name);
		// The dragged float progress bar.
		void _onProgressValue(vessaui::EventArgs* args);
		// Binds the object when the dataset has it; the handler gets the option's name.
		void _bindOptional(const dstr& name, const dstr& suffix, std::function<void(const dstr&)> change);
		void _bindRequired(const dstr& name, const dstr& suffix, std::function<void(const dstr&)> change);
		void _bind(vessaui::Object* object, const dstr& suffix, std::function<void(const dstr&)> change);
		void _showChoice(const dstr& name, const ChoiceOption& option, bool raw);
		bool _has(const dstr& name) const;
	};
} // namespace vantor::menu
