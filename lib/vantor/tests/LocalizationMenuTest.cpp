#include "vantor/menu/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/StockMenus.h"
#include "support/UiTextures.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageButton.h"

using support::Journal;

namespace
{
	// The application's language menu: the current language is a field; changes are journalled.
	class Languages : public vantor::menu::Localization
	{
	public:
		Languages(vantor::Context* owner, Journal& journal) : vantor::menu::Localization(owner, "flags"), journal(journal)
		{
			image_prefix = "flags/";
			container_name = "container";
			cancelButtonName = "button_cancel";
		}
		Journal& journal;
		dstr current = "en";

		dstr getCurrentLanguage() override { return current; }
		vessaui::ImageButton* button(const dstr& language) { return dataset->getObject<vessaui::ImageButton>(language); }

	protected:
		void _onLanguageChanged(const dstr& language) override
		{
			journal.push_back("changed " + std::string(language.c_str()));
			current = language;
		}
	};

	// Seven languages; "es" has no flag image.
	const darray<dstr> languages = {"en", "de", "de_AT", "fr", "it", "en_GB", "es"};

	class LocalizationMenuTest : public support::StockMenuTest
	{
	protected:
		darray<dstr> savedSupported;

		// The flag texture is a real file.
		LocalizationMenuTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			StockMenuTest::SetUp();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			std::filesystem::create_directories("gui/graphics");
			support::writePng("gui/graphics/flags.png", 16, 16);
			savedSupported = vessaui::getSupportedLocalizations();
			vessaui::setSupportedLocalizations(languages);
			vessaui::setLocalization("en");
		}
		void TearDown() override
		{
			vessaui::setSupportedLocalizations(savedSupported);
			StockMenuTest::TearDown();
		}
		// The menu hosted by the live scene and shown.
		Languages* shownMenu()
		{
			Journal& journal = this->journal;
			Languages* menu = host<Languages>([&journal](vantor::Context* owner) { return new Languages(owner, journal); });
			menu->show();
			frame();
			clearJournal();
			return menu;
		}
	};
} // namespace

TEST_F(LocalizationMenuTest, TheFlagsFormAGridCentredInTheContainer)
{
	// The container is 760 x 500; seven flags of 176 x 120, each row centred on its own.
	struct Case
	{
		int columns;
		int gap;
		mvec2 first;
		mvec2 sixth;
		mvec2 seventh;
	};
	const Case cases[] = {
	    // Rows of four (734 wide) and three (548), 250 high.
	    {4, 10, mvec2(13.0f, 125.0f), mvec2(292.0f, 255.0f), mvec2(478.0f, 255.0f)},
	    // A row of five is wider than the container: it starts at its left edge; the row of two is centred.
	    {5, 20, mvec2(0.0f, 120.0f), mvec2(194.0f, 260.0f), mvec2(390.0f, 260.0f)},
	    // No columns would divide by zero: one column, taller than the container, from its top.
	    {0, 10, mvec2(292.0f, 0.0f), mvec2(292.0f, 650.0f), mvec2(292.0f, 780.0f)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.columns);
		Languages menu(nullptr, journal);
		menu.columns = c.columns;
		menu.cell_gap = c.gap;
		menu.setup();
		EXPECT_FALSE(menu.isVisible());
		EXPECT_EQ(languages, menu.getLanguageButtons());
		vessaui::Object* container = menu.getObject("container");
		// The buttons after the dataset's own marker.
		ASSERT_EQ(languages.size() + 1, container->getChildren().size());
		EXPECT_EQ(c.first, menu.button("en")->getPosition());
		EXPECT_EQ(c.sixth, menu.button("en_GB")->getPosition());
		EXPECT_EQ(c.seventh, menu.button("es")->getPosition());
		EXPECT_EQ(mvec2(176.0f, 120.0f), menu.button("de")->getSize());
		// A language and its regional variant share the flag.
		vessaui::BaseImage* english = menu.getDataset()->getImage("flags/en");
		EXPECT_EQ(english, menu.button("en")->getImage());
		EXPECT_EQ(english, menu.button("en_GB")->getImage());
		EXPECT_EQ(menu.getDataset()->getImage("flags/de"), menu.button("de_AT")->getImage());
	}
}

TEST_F(LocalizationMenuTest, TheMarkerStandsCentredBehindTheCurrentLanguageOnEachRefresh)
{
	Languages* menu = shownMenu();
	vessaui::Object* marker = menu->getObject("marker");
	// Without a marker name the dataset's object is left as it is.
	EXPECT_EQ(mvec2(0.0f, 0.0f), marker->getPosition());
	menu->marker_name = "marker";
	struct Case
	{
		const char* current;
		bool shown;
	};
	// "es_MX" is not offered: no button to mark.
	const Case cases[] = {{"en", true}, {"de_AT", true}, {"es", true}, {"es_MX", false}, {"it", true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.current);
		menu->current = c.current;
		menu->refresh();
		EXPECT_EQ(c.shown, marker->isVisible());
		if (c.shown)
		{
			// The marker is 196 x 140: ten units round the button.
			EXPECT_EQ(menu->button(c.current)->getPosition() - mvec2(10.0f, 10.0f), marker->getPosition());
		}
	}
	// A pick hides the menu; the next show frames the new language.
	click(menu->button("fr"));
	menu->show();
	frame();
	EXPECT_EQ(menu->button("fr")->getPosition() - mvec2(10.0f, 10.0f), marker->getPosition());
}

TEST_F(LocalizationMenuTest, AMissingFlagIsAWarningAndTheGridGoesOn)
{
	Languages menu(nullptr, journal);
	vessaui::setSupportedLocalizations({"es", "en", "es"});
	menu.setup();
	// The missing flag leaves its button without an image; the second "es" cannot take the name.
	EXPECT_EQ((darray<dstr>{"es", "en"}), menu.getLanguageButtons());
	EXPECT_EQ(nullptr, menu.button("es")->getImage());
	EXPECT_NE(nullptr, menu.button("en")->getImage());
	std::vector<dstr> warnings;
	for (const dstr& line : vantorLines())
	{
		if (line.contains("Image doesn't exist: flags/es") || line.contains("Object already exists: es "))
		{
			warnings.push_back(line);
		}
	}
	EXPECT_EQ(2, warnings.size());
}

TEST_F(LocalizationMenuTest, PressingAnotherLanguageSwitchesTheLocalization)
{
	Languages* menu = shownMenu();
	menu->localization_map["de_AT"] = "de";
	click(menu->button("fr"));
	EXPECT_EQ("fr", vessaui::getLocalization());
	EXPECT_EQ((Journal{"changed fr", "host.refresh", "transition.refresh"}), notes());
	EXPECT_FALSE(menu->isVisible());
	// The map picks the localization; the concrete menu still hears the button's language.
	menu->show();
	frame();
	clearJournal();
	click(menu->button("de_AT"));
	EXPECT_EQ("de", vessaui::getLocalization());
	EXPECT_EQ((Journal{"changed de_AT", "host.refresh", "transition.refresh"}), notes());
}

TEST_F(LocalizationMenuTest, TheCurrentLanguageByClickOrConfirmKeyOnlyHidesAndRefreshes)
{
	Languages* menu = shownMenu();
	// Something else set the localization: pressing the current language does not set it again.
	vessaui::setLocalization("it");
	click(menu->button("en"));
	EXPECT_EQ("it", vessaui::getLocalization());
	EXPECT_EQ((Journal{"host.refresh", "transition.refresh"}), notes());
	EXPECT_FALSE(menu->isVisible());

	menu->show();
	frame();
	clearJournal();
	// As the application does for its confirm key.
	vantor::input->registerKey(vessa::Key::Return);
	queueKey(true, vessa::Key::Return);
	deliver();
	frame();
	frame();
	EXPECT_EQ("it", vessaui::getLocalization());
	EXPECT_EQ((Journal{"host.refresh", "transition.refresh"}), notes());
	EXPECT_FALSE(menu->isVisible());
}

TEST_F(LocalizationMenuTest, TheCancelButtonHidesWithoutARefresh)
{
	Languages* menu = shownMenu();
	click(menu->getObject("button_cancel"));
	EXPECT_FALSE(menu->isVisible());
	EXPECT_EQ(Journal{}, notes());
	EXPECT_EQ("en", vessaui::getLocalization());
}

TEST_F(LocalizationMenuTest, TheCurrentLanguageImageFallsBackToTheDefaultThenEnglish)
{
	struct Case
	{
		const char* current;
		const char* defaultLocalization;
		const char* image;
	};
	const Case cases[] = {
	    {"de_AT", "fr", "flags/de"}, {"it", "", "flags/it"}, {"", "fr", "flags/fr"}, {"_x", "fr", "flags/fr"}, {"", "", "flags/en"},
	};
	dstr savedDefault = vessaui::getDefaultLocalization();
	Languages menu(nullptr, journal);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.current);
		menu.current = c.current;
		vessaui::setDefaultLocalization(c.defaultLocalization);
		EXPECT_EQ(c.image, menu.getCurrentLanguageImage());
	}
	vessaui::setDefaultLocalization(savedDefault);
}
