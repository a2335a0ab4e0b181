/*
 * Drives a settings menu that holds options of each kind through a live scene, and compares three
 * things after a change: the option's value, what the dataset's objects show, and what the profile
 * holds in memory and in its file. The fixture declares the keys, saves a profile and registers
 * the notice dialog; a test then calls menu(), which loads the profile's values into the options.
 * Values a test wants loaded therefore have to be set before menu() or be followed by refresh().
 * The value tests near the end call the text and choice functions directly, without a menu.
 */
#include "vantor/menu/Settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/StockMenus.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ToggleButton.h"

using support::Journal;
using Settings = vantor::menu::Settings;

namespace
{
	// One option of each kind over the settings dataset.
	class Options : public Settings
	{
	public:
		// "question" is the custom name SetUp() gives the notice dialog, so the two have to stay
		// the same. An empty restartTextKey turns the notice off.
		Options(vantor::Context* owner, const dstr& restartTextKey)
		    : Settings(owner, "settings", "question", restartTextKey, "SettingOn", "SettingOff")
		{
			// The range is 0 to 10 with a step of 3, so a stored 4 goes to 7 and then 10.
			int_options["Speed"] = IntOption{true, 0, 10, 3, false, false, 0};
			int_options["Brightness"] = IntOption{true, 0, 100, 10, true, true, 0};
			// The step is 0.05, and the result is kept between 0 and 1.
			float_options["MusicVolume"] = FloatOption{true, true, 0.05f, 0.0f};
			switch_options["Subtitles"] = BoolOption{true, false};
			// The first flag is false, so this row starts disabled. Tests that click it enable its
			// container first.
			toggle_options["Fullscreen"] = BoolOption{false, false};
			choice_options["Difficulty"] = ChoiceOption{true, {"Easy", "Normal", "Hard"}, ""};
			// Raw choices are shown as they are written, while the text of Difficulty passes
			// through _getChoiceText().
			raw_choice_options["Quality"] = ChoiceOption{true, {"Low", "High"}, ""};
			raw_choice_options["Resolution"] = ChoiceOption{true, {"800x600", "1024x768"}, ""};
			// Marks a change of this option as one that needs a restart, which is what leads to
			// the notice.
			restart_keys.add("Fullscreen");
		}

		// Gives the tests access to the apply step. The result lists the keys whose stored text
		// was changed.
		darray<dstr> apply() { return _applyValues(); }

	protected:
		// Turns a choice into a text key: "Easy" becomes "SettingsEasy", which the tests read back
		// with textKey().
		dstr _getChoiceText(const dstr& choice) override { return "Settings" + choice; }
	};

	template <class T> T* object(Options* options, const dstr& name)
	{
		return options->getDataset()->getObject<T>(name);
	}
	dstr text(Options* options, const dstr& name)
	{
		return object<vessaui::Label>(options, name)->getText();
	}
	dstr textKey(Options* options, const dstr& name)
	{
		return object<vessaui::Label>(options, name)->getTextKey();
	}
	float progress(Options* options, const dstr& name)
	{
		return object<vessaui::ProgressBar>(options, name)->getProgress();
	}
	bool toggled(Options* options, const dstr& name)
	{
		return object<vessaui::ToggleButton>(options, name)->isToggled();
	}
	// What an option's object shows: a label's text key (else its text), a bar's progress, a toggle's state.
	std::string shown(Options* options, const dstr& name)
	{
		vessaui::Object* shower = options->getObject(name);
		if (auto* label = dynamic_cast<vessaui::Label*>(shower))
		{
			// The returned std::string copies the characters before the temporary dstr is gone.
			return (label->getTextKey() != "" ? "key " + label->getTextKey() : label->getText()).c_str();
		}
		if (auto* bar = dynamic_cast<vessaui::ProgressBar*>(shower))
		{
			return dorvik::format("bar %.2f", bar->getProgress()).c_str();
		}
		if (auto* toggle = dynamic_cast<vessaui::ToggleButton*>(shower))
		{
			return toggle->isToggled() ? "on" : "off";
		}
		// No table row expects this text, so an object of another type fails the comparison.
		return "?";
	}

	class SettingsMenuTest : public support::StockMenuTest
	{
	protected:
		// Handed to the manager in SetUp(); the tests keep using this pointer, and the fixture
		// does not delete it.
		vantor::menu::Dialog* notice = nullptr;

		void SetUp() override
		{
			StockMenuTest::SetUp();
			// The application declares its keys; only declared keys are saved.
			const char* keys[][2] = {{"Speed", "0"},      {"Brightness", "0"}, {"MusicVolume", "0.5"}, {"Subtitles", "1"},
			                         {"Fullscreen", "0"}, {"Difficulty", ""},  {"Quality", ""},        {"Resolution", ""}};
			for (const auto& key : keys)
			{
				// Has to come before save() below, or the values set there would be missing from
				// the file that saved() reads.
				ludra::Profile::setDefault(key[0], key[1]);
			}
			ludra::ProfileManager::createProfile("Anna");
			// Some of these texts differ on purpose from what the menu writes: "0.97" for
			// "0.970000", "FALSE" for "0", "yes" for "1", and "Ultra", which is not in the list of
			// choices. The test of the delayed apply counts on these differences.
			ludra::profile->set("Speed", "4");
			ludra::profile->set("Brightness", "40");
			ludra::profile->set("MusicVolume", "0.97");
			ludra::profile->set("Subtitles", "FALSE");
			ludra::profile->set("Fullscreen", "yes");
			ludra::profile->set("Difficulty", "Easy");
			ludra::profile->set("Quality", "Ultra");
			ludra::profile->set("Resolution", "1024x768");
			ludra::ProfileManager::save();
			notice = new vantor::menu::Dialog("question", 2);
			notice->setCustomName("question");
			manager()->registerDialog(notice);
		}
		// The menu hosted by the live scene.
		Options* menu(const dstr& restartTextKey = "gui.MessageRestartGame", bool applyImmediately = true)
		{
			// The factory captures its arguments by value, so it does not depend on how long the
			// caller's text lives.
			return host<Options>(
			    [restartTextKey, applyImmediately](vantor::Context* owner)
			    {
				    auto* options = new Options(owner, restartTextKey);
				    // Set before the menu is handed over, so that no option can change under the
				    // other setting.
				    options->apply_immediately = applyImmediately;
				    return options;
			    });
		}
		// The text in the active profile in memory, which says nothing about the file; saved()
		// checks that.
		static dstr stored(const dstr& key) { return ludra::profile->get(key); }
		// The value as a fresh profile manager reads it back from "profile.cfg".
		static dstr saved(const dstr& key)
		{
			// Swaps the two globals for a fresh manager, so that the value has to come from the
			// file and not from memory. The text is copied before the fresh manager is deleted,
			// and both globals are put back afterwards, because the running menu goes on using
			// them.
			ludra::ProfileManager* live = ludra::profileManager;
			ludra::Profile* active = ludra::profile;
			ludra::profileManager = new ludra::ProfileManager();
			ludra::ProfileManager::load();
			// Loading may leave no active profile; this text then makes the comparison fail
			// instead of reading through null.
			dstr result = (ludra::profile != nullptr ? ludra::profile->get(key) : dstr("<none>"));
			delete ludra::profileManager;
			ludra::profileManager = live;
			ludra::profile = active;
			return result;
		}
	};
} // namespace

TEST_F(SettingsMenuTest, TheOptionsShowWhatTheProfileHolds)
{
	Options* options = menu();
	EXPECT_EQ(4, options->int_options["Speed"].value);
	EXPECT_EQ("4", text(options, "Speed_value"));
	// 40 in the range 0 to 100 fills 0.4 of the bar.
	EXPECT_FLOAT_EQ(0.4f, progress(options, "Brightness_progress_bar"));
	EXPECT_EQ("97%", text(options, "MusicVolume_value"));
	EXPECT_FLOAT_EQ(0.97f, progress(options, "MusicVolume_progress_bar"));
	EXPECT_EQ("SettingOff", textKey(options, "Subtitles_value"));
	// The stored "yes" counts as true, and a disabled option still shows its value.
	EXPECT_TRUE(toggled(options, "Fullscreen_value"));
	EXPECT_EQ("SettingsEasy", textKey(options, "Difficulty_value"));
	// A stored value outside the list reads as the first choice.
	EXPECT_EQ("Low", options->raw_choice_options["Quality"].current);
	EXPECT_TRUE(toggled(options, "Quality_option_Low"));
	EXPECT_FALSE(toggled(options, "Quality_option_High"));
	EXPECT_EQ("Low", text(options, "Quality_value"));
	EXPECT_EQ("1024x768", options->raw_choice_options["Resolution"].current);
	// Every row is shown; a disabled option's row is disabled.
	for (const char* row : {"Speed", "Brightness", "MusicVolume", "Subtitles", "Fullscreen", "Difficulty", "Quality", "Resolution"})
	{
		SCOPED_TRACE(row);
		vessaui::Object* container = options->getObject(dstr(row) + "_container");
		EXPECT_TRUE(container->isVisible());
		// The comparison gives false for Fullscreen alone, the one option built as disabled.
		EXPECT_EQ(dstr(row) != "Fullscreen", container->isEnabled());
	}
}

TEST_F(SettingsMenuTest, EachButtonChangesItsOptionStoresItAndShowsIt)
{
	struct Case
	{
		// The object looked at need not belong to the button: the last rows click a Resolution
		// object and check that other rows kept their state.
		const char* button;
		const char* key;
		const char* value;
		const char* object;
		std::string shows;
	};
	// The rows run in order on one menu, so each starts where the one before it stopped. Speed
	// goes 4, 7, 10, 7. Clicking Quality's High again leaves it chosen, and stepping on from High
	// wraps round to Low.
	const Case cases[] = {
	    // 0.97 + 0.05 stops at 1.
	    {"MusicVolume_increase", "MusicVolume", "1.000000", "MusicVolume_value", "100%"},
	    {"MusicVolume_increase", "MusicVolume", "1.000000", "MusicVolume_progress_bar", "bar 1.00"},
	    {"MusicVolume_decrease", "MusicVolume", "0.950000", "MusicVolume_value", "95%"},
	    {"Speed_increase", "Speed", "7", "Speed_value", "7"},
	    {"Speed_increase", "Speed", "10", "Speed_value", "10"},
	    {"Speed_decrease", "Speed", "7", "Speed_value", "7"},
	    {"Brightness_decrease", "Brightness", "30", "Brightness_progress_bar", "bar 0.30"},
	    {"Subtitles_increase", "Subtitles", "1", "Subtitles_value", "key SettingOn"},
	    {"Subtitles_decrease", "Subtitles", "0", "Subtitles_value", "key SettingOff"},
	    // Easy, previous: Hard.
	    {"Difficulty_decrease", "Difficulty", "Hard", "Difficulty_value", "key SettingsHard"},
	    {"Difficulty_increase", "Difficulty", "Easy", "Difficulty_value", "key SettingsEasy"},
	    {"Quality_option_High", "Quality", "High", "Quality_option_High", "on"},
	    {"Quality_option_High", "Quality", "High", "Quality_option_Low", "off"},
	    {"Quality_option_High", "Quality", "High", "Quality_value", "High"},
	    {"Quality_increase", "Quality", "Low", "Quality_value", "Low"},
	    {"Quality_increase", "Quality", "High", "Quality_option_High", "on"},
	    // Without both arrows the raw value is the button that steps on; the lone arrow does nothing.
	    {"Resolution_value", "Resolution", "800x600", "Difficulty_value", "key SettingsEasy"},
	    {"Resolution_increase", "Resolution", "800x600", "Quality_value", "High"},
	};
	// The empty restart key keeps the notice from appearing, and changes are applied at once, so
	// memory and file have to agree after each click.
	Options* options = menu("");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.button);
		click(options->getObject(c.button));
		EXPECT_EQ(c.value, stored(c.key));
		EXPECT_EQ(c.value, saved(c.key));
		EXPECT_EQ(c.shows, shown(options, c.object));
	}
}

TEST_F(SettingsMenuTest, AFractionAtItsLowEndStopsAtZeroAndAToggleClickFlipsIt)
{
	// Both values are set before the menu loads them. 0.02 less the step of 0.05 would be -0.03,
	// which is cut to 0 and written with six decimals.
	ludra::profile->set("MusicVolume", "0.02");
	ludra::profile->set("Fullscreen", "0");
	Options* options = menu("");
	click(options->getObject("MusicVolume_decrease"));
	EXPECT_EQ("0.000000", stored("MusicVolume"));
	EXPECT_EQ("0%", text(options, "MusicVolume_value"));
	options->toggle_options["Fullscreen"].enabled = true;
	// Enabling the container is what the click needs; the restart tests do this alone and their
	// clicks still work.
	options->getObject("Fullscreen_container")->setEnabled(true);
	click(options->getObject("Fullscreen_value"));
	EXPECT_EQ("1", stored("Fullscreen"));
	EXPECT_TRUE(toggled(options, "Fullscreen_value"));
}

TEST_F(SettingsMenuTest, AStoredFractionOutsideZeroToOneReadsAsTheNearestEnd)
{
	struct Case
	{
		const char* stored;
		const char* shown;
	};
	// Infinity is not handled as a very large number: it reads as 0 like nan, while the finite
	// 1e30 is cut to 1.
	const Case cases[] = {{"nan", "0%"}, {"-3", "0%"}, {"1e30", "100%"}, {"inf", "0%"}, {"0.5", "50%"}};
	Options* options = menu("");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.stored);
		ludra::profile->set("MusicVolume", c.stored);
		// Without this the menu would go on showing the value it loaded before.
		options->refresh();
		EXPECT_EQ(c.shown, text(options, "MusicVolume_value"));
	}
}

TEST_F(SettingsMenuTest, DraggingTheFractionBarSetsTheValue)
{
	Options* options = menu("");
	auto* bar = object<vessaui::ProgressBar>(options, "MusicVolume_progress_bar");
	// Imitates a drag: the bar gets its new progress first, then the event, and the frame lets the
	// menu respond before the checks.
	bar->setProgress(0.5f);
	bar->triggerEvent(vessaui::Event::SetProgressValue);
	frame();
	EXPECT_EQ("0.500000", stored("MusicVolume"));
	EXPECT_EQ("50%", text(options, "MusicVolume_value"));
}

TEST_F(SettingsMenuTest, ARestartOptionShowsTheNoticeOnce)
{
	// Replaces the "yes" from SetUp(), so that the click turns the option on and not off.
	ludra::profile->set("Fullscreen", "0");
	Options* options = menu();
	options->getObject("Fullscreen_container")->setEnabled(true);
	click(options->getObject("Fullscreen_value"));
	EXPECT_EQ("1", stored("Fullscreen"));
	EXPECT_TRUE(notice->isVisible());
	EXPECT_EQ(options, notice->getCaller());
	EXPECT_EQ("gui.MessageRestartGame", notice->getDataset()->getObject<vessaui::Label>("text_dialog_0")->getText());
	EXPECT_EQ(Settings::RestartStateName, vantor::input->getCurrentState());
	// The flag is cleared once the notice has been shown, which is why the Speed click below
	// brings up no second one.
	EXPECT_FALSE(options->restart_required);
	// Another option does not ask again.
	notice->instantHide();
	click(options->getObject("Speed_increase"));
	EXPECT_FALSE(notice->isVisible());
}

TEST_F(SettingsMenuTest, WithoutImmediateApplyTheWritesWaitAndOneNoticeCoversTwoChanges)
{
	ludra::profile->set("Fullscreen", "0");
	Options* options = menu("gui.MessageRestartGame", false);
	options->getObject("Fullscreen_container")->setEnabled(true);
	// Fullscreen goes 0, 1, 0, 1 over its three clicks and Speed goes from 4 to 7, while the
	// profile keeps its old texts.
	click(options->getObject("Fullscreen_value"));
	click(options->getObject("Speed_increase"));
	click(options->getObject("Fullscreen_value"));
	click(options->getObject("Fullscreen_value"));
	EXPECT_EQ("0", stored("Fullscreen"));
	EXPECT_EQ("4", stored("Speed"));
	EXPECT_EQ("4", saved("Speed"));
	EXPECT_FALSE(notice->isVisible());
	// The need for a restart is remembered here until the values are applied.
	EXPECT_TRUE(options->restart_required);
	// Values stored in another spelling come back in the menu's own and count as changed.
	EXPECT_EQ((darray<dstr>{"Speed", "MusicVolume", "Subtitles", "Fullscreen", "Quality"}), options->apply());
	// Brightness, Difficulty and Resolution are missing from that list because their stored texts
	// already match what the menu writes. Quality is in it because "Ultra" became "Low".
	EXPECT_EQ("0.970000", saved("MusicVolume"));
	EXPECT_EQ("7", saved("Speed"));
	EXPECT_EQ("1", saved("Fullscreen"));
	EXPECT_TRUE(notice->isVisible());
	// The notice adds a single input state, although the restart option was clicked three times.
	EXPECT_EQ(1, vantor::input->getStates().size());
	// A second apply finds no differences, so it writes nothing and adds no further state.
	EXPECT_TRUE(options->apply().empty());
	EXPECT_EQ(1, vantor::input->getStates().size());
}

TEST_F(SettingsMenuTest, AnEmptyRestartKeyMeansNoNotice)
{
	ludra::profile->set("Fullscreen", "0");
	Options* options = menu("");
	options->getObject("Fullscreen_container")->setEnabled(true);
	click(options->getObject("Fullscreen_value"));
	EXPECT_EQ("1", stored("Fullscreen"));
	// Fullscreen is still among the restart keys; the empty text key alone keeps the flag from
	// being set.
	EXPECT_FALSE(options->restart_required);
	EXPECT_FALSE(notice->isVisible());
	EXPECT_EQ(vantor::Input::DefaultState, vantor::input->getCurrentState());
}

TEST_F(SettingsMenuTest, WithoutAProfileNothingIsReadOrWritten)
{
	ludra::ProfileManager::deleteProfile("Anna");
	// The rest depends on there being no active profile, so the test stops here if one is left.
	ASSERT_EQ(nullptr, ludra::profile);
	Options* options = menu("");
	EXPECT_EQ(0, options->int_options["Speed"].value);
	click(options->getObject("Speed_increase"));
	// The menu itself still works: 0 and the step of 3 give 3, which is shown but has nowhere to
	// be stored.
	EXPECT_EQ(3, options->int_options["Speed"].value);
	EXPECT_EQ("3", text(options, "Speed_value"));
	EXPECT_TRUE(options->apply().empty());
}

TEST(SettingsValuesTest, TruthOfStoredTexts)
{
	struct Case
	{
		const char* text;
		bool value;
	};
	// False is the empty text, "0" and "false" in any case. Nothing is trimmed or read as a
	// number, so " " and "0.0" are true.
	const Case cases[] = {
	    {"", false}, {"0", false},  {"false", false}, {"FALSE", false}, {"fAlSe", false},
	    {"1", true}, {"yes", true}, {"no", true},     {"0.0", true},    {" ", true},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.value, Settings::_toBool(c.text)) << "'" << c.text << "'";
	}
}

TEST(SettingsValuesTest, ChoicesStepAroundTheList)
{
	struct Case
	{
		const char* current;
		const char* next;
		const char* previous;
	};
	// With three choices, Hard at index 2 steps on to 3, which wraps to 0. From -1 the next index
	// is 0, Easy, and the previous one is -2, which wraps to 1, Normal.
	const Case cases[] = {
	    {"Easy", "Normal", "Hard"},
	    {"Hard", "Easy", "Normal"},
	    // Outside the list: index -1.
	    {"Insane", "Easy", "Normal"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.current);
		Settings::ChoiceOption option{true, {"Easy", "Normal", "Hard"}, c.current};
		option.selectNext();
		EXPECT_EQ(c.next, option.current);
		// selectNext() has changed the current choice, so it is put back before stepping the other
		// way.
		option.current = c.current;
		option.selectPrevious();
		EXPECT_EQ(c.previous, option.current);
	}
	// With no choices there is nothing to step to, and the current text stays.
	Settings::ChoiceOption empty{true, {}, "Easy"};
	empty.selectNext();
	empty.selectPrevious();
	EXPECT_EQ("Easy", empty.current);
}

TEST_F(SettingsMenuTest, AMissingRequiredObjectFailsTheSetupEvenWithoutTheNameChecks)
{
	class Bare : public Settings
	{
	public:
		// Has no owner and no scene, so the test calls setup() itself. The Speed option needs an
		// object that is not found in this dataset.
		Bare() : Settings(nullptr, "settings_bare", "question", "", "SettingOn", "SettingOff") { int_options["Speed"] = IntOption{}; }

	protected:
		dstr _getChoiceText(const dstr& choice) override { return choice; }
	};
	for (bool nameChecks : {true, false})
	{
		SCOPED_TRACE(nameChecks);
		vessaui::setDebugExceptionsEnabled(true, true, true, nameChecks, true);
		Bare bare;
		EXPECT_THROW(bare.setup(), vessaui::_ObjectNotExistsException);
	}
	// The switches are global, so they are all turned on again for the tests that follow.
	vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
}
