#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace vantor::menu
{
	// Base of the language selection menu: a grid of flag buttons, one per supported localization,
	// built into a container object; a press switches the UI localization unless it is the current
	// language. The concrete menu says what the current language is and what else a change does.
	class Localization : public Base
	{
	public:
		explicit Localization(Context* owner = nullptr, const dstr& name = "");

		dstr getLuaClassName() const override { return "vantor.menu.Localization"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Localization.__class_metatable"; }

		int columns = 4;
		int cell_width = 176;
		int cell_height = 120;
		// Horizontal and vertical.
		int cell_gap = 10;
		// Flag images are named this prefix followed by the language code.
		dstr image_prefix;
		// The dataset object that receives the buttons; the grid, each row on its own, is centred in it.
		dstr container_name;
		// A dataset object (empty: none) centred on the current language's button on each refresh, hidden
		// when no button is the current language's. Put it first in the container to draw it behind.
		dstr marker_name;
		// A button's language to the localization to set; a language without an entry is set as it is.
		dmap<dstr, dstr> localization_map;

		// The buttons made, in grid order, each named by its language.
		const darray<dstr>& getLanguageButtons() const { return language_buttons; }

		vessaui::Object* createDataset() override;
		bool refresh() override;
		virtual dstr getCurrentLanguage() = 0;
		// The flag of the current language; the default localization's, else "en", when it has no code.
		dstr getCurrentLanguageImage();

	protected:
		ButtonMap localizationButtons;
		darray<dstr> language_buttons;

		void _registerButtons() override;
		void _updateInput() override;
		bool _onButtonClick(vessaui::Object* object) override;
		// Called after the UI localization has been switched to the pressed button's language.
		virtual void _onLanguageChanged(const dstr& language) = 0;
		bool _onLanguageButton(vessaui::Object* object);
		void _createLanguageButton(vessaui::Object* container, const dstr& language);
		void _layOutGrid(vessaui::Object* container);
		void _placeMarker();
	};
} // namespace vantor::menu
