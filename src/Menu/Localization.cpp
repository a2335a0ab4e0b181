/*
 * Sets up a modal grid of flags, five to a row, and carries out a change of language: first the
 * profile is updated and saved, then the fonts are loaded anew.
 */
#include "Menu/Localization.h"

#include "System/Fonts.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vessaui/vessaui.h"

namespace Menu
{
	Localization::Localization(vantor::Context* owner) : vantor::menu::Localization(owner, "menu/localization")
	{
		always_modal = true;
		use_show_animation = true;
		use_hide_animation = true;
		fade_object_name = "root";
		scale_object_name = "root";
		cancelButtonName = "button_cancel";
		image_prefix = "gui.flags/";
		container_name = "container";
		marker_name = "marker_current";
		cell_width = 176;
		cell_height = 120;
		cell_gap = 20;
		columns = 5;
	}

	Localization::~Localization() = default;

	dstr Localization::getCurrentLanguage()
	{
		dstr language = vessaui::getLocalization();
		// The default stands in while no localization is set.
		return (language != "" ? language : vessaui::getDefaultLocalization());
	}

	void Localization::_onLanguageChanged(const dstr& language)
	{
		if (ludra::profile != nullptr)
		{
			ludra::profile->set("Language", language);
		}
		ludra::ProfileManager::save();
		// The loaded fonts are dropped before loadFonts() runs; without a renderer only the
		// loading is done.
		if (lettra::renderer != nullptr)
		{
			lettra::renderer->destroyAllFonts();
		}
		System::loadFonts();
	}
} // namespace Menu
