/*
 * Lets the player edit profile entries through dataset objects. _loadValues copies the profile
 * into six option maps; button and progress handlers change an entry there and call
 * _onOptionChanged, which may store it through _applyValues and then redraws with _refreshValues.
 * Objects are found by option name plus suffix, and the handlers cut the suffix off again to find
 * the entry. Edits live only in the maps until _applyValues writes them, and refresh overwrites
 * them from the profile.
 */
#include "vantor/menu/Settings.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Exception.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBase.h"
#include "vessaui/ToggleButton.h"

namespace vantor::menu
{
	// Input state name handed over with the restart dialog; a dialog returns its state to
	// onDialogResult, where the name tells this question from others.
	const dstr Settings::RestartStateName = "vantor:menu:Settings:RestartRequired";

	namespace
	{
		const dstr containerSuffix = "_container";
		const dstr increaseSuffix = "_increase";
		const dstr decreaseSuffix = "_decrease";
		const dstr valueSuffix = "_value";
		const dstr progressBarSuffix = "_progress_bar";
		const dstr optionInfix = "_option_";

		dstr withoutSuffix(const dstr& name, const dstr& suffix)
		{
			// Cuts by length without comparing, so the name must really end in the suffix:
			// "music_increase" less the 9 characters of "_increase" is "music".
			return name.subString(0, name.size() - suffix.size());
		}

		// Half-up rounding of the percentage.
		int percentOf(float value)
		{
			// 0.256 becomes 26.1 and then 26, where a plain cast of 25.6 would give 25.
			return (int)std::floor(value * 100.0f + 0.5f);
		}

		dstr numberText(int value, bool percent)
		{
			// 70 becomes "70%" or "70".
			return dorvik::format(percent ? "%d%%" : "%d", value);
		}

		// Finds the first match, so the choices must be distinct: with a duplicate, stepping would
		// jump back to the earlier position and miss what follows the later one.
		int indexOf(const darray<dstr>& choices, const dstr& value)
		{
			for (int i = 0; i < choices.size(); ++i)
			{
				if (choices[i] == value)
				{
					return i;
				}
			}
			return -1;
		}

		// The dataset's own lookup throws only while its name checks are on; a missing required
		// object must never come back as null.
		vessaui::Object* requiredObject(vessaui::Dataset* dataset, const dstr& name)
		{
			vessaui::Object* object = dataset->getObject(name);
			if (object == nullptr)
			{
				throw vessaui::_ObjectNotExistsException("Object", name, dataset->getName(), __FILE__, __LINE__);
			}
			return object;
		}

		vessaui::LabelBase* labelOf(vessaui::Object* object)
		{
			// Gives null for null and for an object that is no label, so callers have to test the
			// result.
			return dynamic_cast<vessaui::LabelBase*>(object);
		}
	} // namespace

	void Settings::ChoiceOption::selectNext()
	{
		// An empty list has nothing to select (and nothing to divide by).
		if (choices.size() > 0)
		{
			// Wraps at the end: index 2 of 3 gives 3 % 3 = 0. A value not in the list has index -1
			// and so leads to the first choice.
			current = choices[(indexOf(choices, current) + 1) % choices.size()];
		}
	}

	void Settings::ChoiceOption::selectPrevious()
	{
		int count = choices.size();
		if (count > 0)
		{
			// Adding count keeps the dividend from going negative at the start of the list: index
			// 0 of 3 gives (0 + 3 - 1) % 3 = 2, the last choice.
			current = choices[(indexOf(choices, current) + count - 1) % count];
		}
	}

	Settings::Settings(Context* owner, const dstr& name, const dstr& restartDialogName, const dstr& restartTextKey, const dstr& onTextKey,
	                   const dstr& offTextKey)
	    : Base(owner, name), restart_text_key(restartTextKey), on_text_key(onTextKey), off_text_key(offTextKey),
	      restart_dialog_name(restartDialogName)
	{
	}

	bool Settings::_toBool(const dstr& text)
	{
		// Anything but an empty text, "0" and "false" in any case is true, so "no" is true as
		// well.
		dstr lowered = text.lowered();
		return (lowered != "" && lowered != "0" && lowered != "false");
	}

	void Settings::setup()
	{
		// Loaded first, so that whatever Base::setup runs already finds the profile's values in
		// the maps.
		_loadValues();
		Base::setup();
	}

	bool Settings::refresh()
	{
		// The result tells whether clearPreselection did something, not whether a value changed;
		// Base::refresh is not called.
		bool result = clearPreselection();
		if (ludra::profile != nullptr)
		{
			// Replaces edits that were not applied. Base's show functions call refresh, so
			// reopening the menu starts from the stored values.
			_loadValues();
			_refreshValues();
		}
		return result;
	}

	void Settings::_loadValues()
	{
		ludra::Profile* profile = ludra::profile;
		if (profile == nullptr)
		{
			// Without a profile the options keep the values they have.
			return;
		}
		for (auto& [name, option] : int_options)
		{
			option.value = ludra::Profile::getInt(name);
		}
		for (auto& [name, option] : float_options)
		{
			// A fraction from a hand-edited profile ("nan", "1e30") would not fit the percent text.
			float value = ludra::Profile::getFloat(name);
			// Finiteness is tested before the clamp, because NaN fails both comparisons and would
			// pass through it. "nan" ends as 0 and "1e30" as 1.
			option.value = (std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
		}
		for (auto* options : {&switch_options, &toggle_options})
		{
			for (auto& [name, option] : *options)
			{
				option.value = _toBool(profile->get(name));
			}
		}
		for (auto* options : {&choice_options, &raw_choice_options})
		{
			for (auto& [name, option] : *options)
			{
				option.current = profile->get(name);
				// A stored value that is no longer offered falls back to the first choice, in the
				// map only until the next _applyValues. With an empty list the stored text is
				// kept.
				if (indexOf(option.choices, option.current) < 0 && option.choices.size() > 0)
				{
					option.current = option.choices[0];
				}
			}
		}
	}

	vessaui::Object* Settings::createDataset()
	{
		vessaui::Object* result = Base::createDataset();
		// Each configured option needs an object named with "_container", or the lookup throws.
		// Only these rows are made visible, so a dataset can keep the others hidden.
		auto showRow = [this](const dstr& name, bool enabled)
		{
			vessaui::Object* container = requiredObject(dataset, name + containerSuffix);
			container->setVisible(true);
			container->setEnabled(enabled);
		};
		for (const auto& [name, option] : int_options)
		{
			showRow(name, option.enabled);
		}
		for (const auto& [name, option] : float_options)
		{
			showRow(name, option.enabled);
		}
		for (const auto* options : {&switch_options, &toggle_options})
		{
			for (const auto& [name, option] : *options)
			{
				showRow(name, option.enabled);
			}
		}
		for (const auto* options : {&choice_options, &raw_choice_options})
		{
			for (const auto& [name, option] : *options)
			{
				showRow(name, option.enabled);
			}
		}
		return result;
	}

	bool Settings::_has(const dstr& name) const
	{
		// Needs an existing dataset; _refreshValues tests for null before it gets here.
		return dataset->hasObject(name);
	}

	void Settings::_bind(vessaui::Object* object, const dstr& suffix, std::function<void(const dstr&)> change)
	{
		// The handler outlives this call, so suffix and change are captured by value. The change
		// runs before _onOptionChanged, which stores and draws the new value.
		_registerSettingsButton(object,
		                        [this, suffix, change](vessaui::Object* clicked)
		                        {
			                        dstr name = withoutSuffix(clicked->getName(), suffix);
			                        change(name);
			                        _onOptionChanged(name);
			                        return true;
		                        });
	}

	void Settings::_bindRequired(const dstr& name, const dstr& suffix, std::function<void(const dstr&)> change)
	{
		_bind(requiredObject(dataset, name + suffix), suffix, std::move(change));
	}

	void Settings::_bindOptional(const dstr& name, const dstr& suffix, std::function<void(const dstr&)> change)
	{
		// Asked first, because getObject throws for a missing name while the dataset's name checks
		// are on.
		if (_has(name + suffix))
		{
			_bind(dataset->getObject(name + suffix), suffix, std::move(change));
		}
	}

	void Settings::_registerButtons()
	{
		_registerIntButtons();
		_registerFloatButtons();
		_registerBoolButtons();
		_registerChoiceButtons(choice_options, false);
		_registerChoiceButtons(raw_choice_options, true);
	}

	void Settings::_registerIntButtons()
	{
		for (const auto& [name, option] : int_options)
		{
			_bindRequired(name, increaseSuffix,
			              [this](const dstr& key)
			              {
				              IntOption& changed = int_options[key];
				              // The last step is shortened to end at the limit: 95 with step 10
				              // and max 100 gives 100.
				              changed.value = std::min(changed.value + changed.step, changed.max);
			              });
			_bindRequired(name, decreaseSuffix,
			              [this](const dstr& key)
			              {
				              IntOption& changed = int_options[key];
				              changed.value = std::max(changed.value - changed.step, changed.min);
			              });
			if (option.progress_bar)
			{
				// Shown there; a missing bar fails here rather than at the first refresh.
				requiredObject(dataset, name + progressBarSuffix);
			}
		}
	}

	void Settings::_registerFloatButtons()
	{
		for (const auto& [name, option] : float_options)
		{
			_bindOptional(name, increaseSuffix,
			              [this](const dstr& key)
			              {
				              FloatOption& changed = float_options[key];
				              // Fractions are kept within 0 to 1, the same range that _loadValues
				              // enforces.
				              changed.value = std::min(changed.value + changed.step, 1.0f);
			              });
			_bindOptional(name, decreaseSuffix,
			              [this](const dstr& key)
			              {
				              FloatOption& changed = float_options[key];
				              changed.value = std::max(changed.value - changed.step, 0.0f);
			              });
			// The bar is required for a fraction while its arrows are optional, since the bar can
			// change the value by itself.
			vessaui::Object* bar = requiredObject(dataset, name + progressBarSuffix);
			bar->registerEvent(vessaui::Event::SetProgressValue,
			                   new vessaui::MemberCallbackEvent<Settings>(this, &Settings::_onProgressValue));
		}
	}

	void Settings::_onProgressValue(vessaui::EventArgs* args)
	{
		auto* bar = dynamic_cast<vessaui::ProgressBase*>(args->object);
		if (bar == nullptr)
		{
			return;
		}
		dstr name = withoutSuffix(args->object->getName(), progressBarSuffix);
		// hasKey comes first, so an unknown name is not looked up with []. An equal value ends the
		// handler, so a progress event raised by setProgress in _refreshValues starts no further
		// round.
		if (!float_options.hasKey(name) || bar->getProgress() == float_options[name].value)
		{
			return;
		}
		float_options[name].value = bar->getProgress();
		_onOptionChanged(name);
	}

	void Settings::_registerBoolButtons()
	{
		// With two states both arrows do the same, so one function serves them.
		auto flip = [this](const dstr& key) { switch_options[key].value = !switch_options[key].value; };
		for (const auto& [name, option] : switch_options)
		{
			_bindRequired(name, increaseSuffix, flip);
			_bindRequired(name, decreaseSuffix, flip);
			// Looked up only for the check: a missing value object fails here rather than at the
			// first redraw.
			requiredObject(dataset, name + valueSuffix);
		}
		for (const auto& [name, option] : toggle_options)
		{
			// A toggle has no arrows; its value object is itself the button.
			_bindRequired(name, valueSuffix, [this](const dstr& key) { toggle_options[key].value = !toggle_options[key].value; });
		}
	}

	void Settings::_registerChoiceButtons(dmap<dstr, ChoiceOption>& options, bool raw)
	{
		// Captures the map by reference, which must outlive the handlers; _registerButtons passes
		// members of this menu.
		auto next = [&options](const dstr& key) { options[key].selectNext(); };
		auto previous = [&options](const dstr& key) { options[key].selectPrevious(); };
		for (const auto& [name, option] : options)
		{
			bool increase = _has(name + increaseSuffix);
			bool decrease = _has(name + decreaseSuffix);
			// Translated choices bind whichever arrows exist. Raw ones need both: with a single
			// arrow it stays unbound and the value object is used instead.
			if (!raw || (increase && decrease))
			{
				_bindOptional(name, increaseSuffix, next);
				_bindOptional(name, decreaseSuffix, previous);
			}
			else if (_has(name + valueSuffix))
			{
				// Without both arrows the raw value itself is the button that steps through the list.
				_bindOptional(name, valueSuffix, next);
			}
			_registerOptionButtons(options, name);
		}
	}

	void Settings::_registerOptionButtons(dmap<dstr, ChoiceOption>& options, const dstr& name)
	{
		for (const dstr& choice : options[name].choices)
		{
			// Option buttons are optional for each choice, named like "quality_option_high".
			if (!_has(name + optionInfix + choice))
			{
				continue;
			}
			_registerSettingsButton(dataset->getObject(name + optionInfix + choice),
			                        [this, &options](vessaui::Object* clicked)
			                        {
				                        dstr key;
				                        dstr selected;
				                        // "quality_option_high" gives the key "quality" and the
				                        // choice "high". The infix must not occur within either
				                        // part, or the split could fall in the wrong place.
				                        clicked->getName().splitOnce(optionInfix.c_str(), key, selected);
				                        options[key].current = selected;
				                        _onOptionChanged(key);
				                        return true;
			                        });
		}
	}

	void Settings::_registerSettingsButton(vessaui::Object* object, ButtonCallback handler)
	{
		_registerMapButton(settingsButtons, object, std::move(handler));
	}

	bool Settings::_onButtonClick(vessaui::Object* object)
	{
		return _onMapButtonClick(settingsButtons, object);
	}

	void Settings::_onOptionChanged(const dstr& name)
	{
		// Without a text for the notice no restart is requested. The flag stays set until
		// _applyValues reaches a profile.
		if (restart_keys.has(name) && restart_text_key != "")
		{
			restart_required = true;
		}
		if (apply_immediately)
		{
			// Stores all options, not just the changed one. Otherwise the edit waits in the map
			// for a later _applyValues.
			_applyValues();
		}
		_refreshValues();
	}

	void Settings::_refreshValues()
	{
		if (dataset == nullptr)
		{
			return;
		}
		for (const auto& [name, option] : int_options)
		{
			if (option.progress_bar)
			{
				if (auto* bar = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject(name + progressBarSuffix)))
				{
					// The value is taken as a percentage: 70 sets the bar to 0.7. An option with a
					// bar gets no text label.
					bar->setProgress((float)option.value * 0.01f);
				}
			}
			else if (_has(name + valueSuffix))
			{
				if (vessaui::LabelBase* label = labelOf(dataset->getObject(name + valueSuffix)))
				{
					label->setText(numberText(option.value, option.percent));
				}
			}
		}
		for (const auto& [name, option] : float_options)
		{
			if (_has(name + valueSuffix))
			{
				if (vessaui::LabelBase* label = labelOf(dataset->getObject(name + valueSuffix)))
				{
					label->setText(numberText(percentOf(option.value), option.percent));
				}
			}
			if (auto* bar = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject(name + progressBarSuffix)))
			{
				// Set after the option's value has changed, so a resulting progress event finds
				// both equal.
				bar->setProgress(option.value);
			}
		}
		for (const auto& [name, option] : switch_options)
		{
			if (vessaui::LabelBase* label = labelOf(dataset->getObject(name + valueSuffix)))
			{
				label->setTextKey(option.value ? on_text_key : off_text_key);
			}
		}
		for (const auto& [name, option] : toggle_options)
		{
			if (auto* toggle = dynamic_cast<vessaui::ToggleButton*>(dataset->getObject(name + valueSuffix)))
			{
				// The button follows the map, whatever state the click itself left it in.
				option.value ? toggle->turnOn() : toggle->turnOff();
			}
		}
		for (const auto& [name, option] : choice_options)
		{
			_showChoice(name, option, false);
		}
		for (const auto& [name, option] : raw_choice_options)
		{
			_showChoice(name, option, true);
		}
	}

	void Settings::_showChoice(const dstr& name, const ChoiceOption& option, bool raw)
	{
		// The current choice may have no button of its own; then the group is left as it is.
		if (_has(name + optionInfix + option.current))
		{
			// An option button switches its group's other buttons off.
			if (auto* button = dynamic_cast<vessaui::ToggleButton*>(dataset->getObject(name + optionInfix + option.current)))
			{
				button->turnOn();
			}
		}
		if (!_has(name + valueSuffix))
		{
			return;
		}
		vessaui::LabelBase* label = labelOf(dataset->getObject(name + valueSuffix));
		if (label == nullptr)
		{
			return;
		}
		if (!raw)
		{
			label->setTextKey(_getChoiceText(option.current));
		}
		else if (_has(name + increaseSuffix) && _has(name + decreaseSuffix))
		{
			label->setText(option.current);
		}
	}

	darray<dstr> Settings::_applyValues()
	{
		darray<dstr> changed;
		ludra::Profile* profile = ludra::profile;
		if (profile == nullptr)
		{
			// Nowhere to store the values; the restart notice waits for a stored change.
			dlog::warn(logTag, "Settings not applied: no active profile.");
			return changed;
		}
		auto store = [&](const dstr& name, const dstr& value)
		{
			// Only names for which set returns true are collected, and these are what the caller
			// gets back.
			if (profile->set(name, value))
			{
				changed.add(name);
			}
		};
		for (const auto& [name, option] : int_options)
		{
			store(name, dstr(option.value));
		}
		for (const auto& [name, option] : float_options)
		{
			// Six decimals are stored, as in "0.700000", so a reloaded value can differ slightly
			// from the one in the map.
			store(name, dorvik::format("%f", option.value));
		}
		for (const auto* options : {&switch_options, &toggle_options})
		{
			for (const auto& [name, option] : *options)
			{
				// _toBool reads both texts back to the same value.
				store(name, option.value ? "1" : "0");
			}
		}
		for (const auto* options : {&choice_options, &raw_choice_options})
		{
			for (const auto& [name, option] : *options)
			{
				store(name, option.current);
			}
		}
		ludra::ProfileManager::save();
		if (restart_required)
		{
			// Cleared before the dialog opens, so the next apply does not ask again unless another
			// restart key has changed. It is cleared without a scene manager too, and then no
			// notice appears.
			restart_required = false;
			if (sceneManager != nullptr)
			{
				sceneManager->showDialog(restart_dialog_name, this, this, restart_text_key, RestartStateName);
			}
		}
		return changed;
	}
} // namespace vantor::menu
