/*
 * Checks small System helpers against tables of inputs and expected answers, setting a global the
 * helper depends on where there is one. The fixture builds on GameTest, which supplies a scratch
 * folder and an active profile. It also puts aside the global configuration list, the hover
 * setting and the localization, and restores them after each test. Tests start with no
 * configuration, so the built-in cheat profile name applies until configure() installs a parsed
 * text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "System/CheatProfile.h"
#include "System/DeviceSize.h"
#include "System/Gifts.h"
#include "System/GuiMode.h"
#include "System/TempState.h"
#include "System/Texts.h"
#include "ludra/CfgCategory.h"
#include "support/GameFixture.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"
#include "vantor/TempState.h"
#include "vessa/SystemInfo.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/vessaui.h"

// The shared utilities: device classes, language, gifts, the cheat profile, the touch wording of label
// texts, the conversion of map points into the in-level GUI, and the script table "System".
namespace olvena::test
{
	namespace
	{
		// Texts set directly, as a loaded texts file would.
		class TextsDataset : public vessaui::Dataset
		{
		public:
			using vessaui::Dataset::Dataset;
			void set(const dstr& key, const dstr& text) { this->texts[key] = text; }
		};

		class UtilitiesTest : public GameTest
		{
		protected:
			ludra::CfgList* savedCfg = nullptr;
			bool savedHover = true;
			dstr savedLocalization;

			void SetUp() override
			{
				GameTest::SetUp();
				// The previous list is only parked here: TearDown deletes whatever configure()
				// installed and then hands this pointer back.
				this->savedCfg = ludra::cfgCategories;
				ludra::cfgCategories = nullptr;
				this->savedHover = vessaui::isHoverEffectEnabled();
				this->savedLocalization = vessaui::getLocalization();
			}

			void TearDown() override
			{
				System::setMobileGuiMode(false);
				vessaui::setHoverEffectEnabled(this->savedHover);
				vessaui::setLocalization(this->savedLocalization);
				// Deleting comes before restoring; the other order would free the parked list and
				// leak the test's own. Deleting null does nothing when a test never called
				// configure().
				delete ludra::cfgCategories;
				ludra::cfgCategories = this->savedCfg;
				GameTest::TearDown();
			}

			// Replaces the whole configuration, so keys from an earlier call in the same test are
			// gone. The list from parseCfg belongs to the fixture until the next call or TearDown
			// deletes it.
			void configure(const dstr& text)
			{
				delete ludra::cfgCategories;
				ludra::cfgCategories = ludra::parseCfg(text);
			}
		};

		vessa::SystemInfo machine(int ram, float width, float height)
		{
			vessa::SystemInfo info;
			info.ram = ram;
			info.displayResolution = mvec2(width, height);
			return info;
		}
	} // namespace

	TEST_F(UtilitiesTest, MemoryClasses)
	{
		struct Case
		{
			int ram;
			bool low;
			bool veryLow;
		};
		// Both limits are exclusive: 999 is low and 1000 is not, 549 is very low and 550 is merely
		// low. A reading of 0 counts as both.
		const Case cases[] = {{999, true, false}, {549, true, true}, {550, true, false}, {1000, false, false}, {0, true, true}};
		for (const Case& each : cases)
		{
			const vessa::SystemInfo info = machine(each.ram, 1280, 720);
			EXPECT_EQ(System::isLowMemory(info), each.low) << each.ram;
			EXPECT_EQ(System::isVeryLowMemory(info), each.veryLow) << each.ram;
		}
	}

	TEST_F(UtilitiesTest, DisplayClassesGoByTheHeight)
	{
		struct Case
		{
			float width;
			float height;
			bool tiny;
			bool small;
		};
		// A height of 480 is still tiny and 481 no longer is. The upright 480x854 is neither tiny
		// nor small, as its narrow width does not count, and neither is 0x0.
		const Case cases[] = {
		    {854, 480, true, true}, {960, 640, false, true}, {1280, 720, false, false}, {480, 854, false, false}, {640, 481, false, true}, {0, 0, false, false}};
		for (const Case& each : cases)
		{
			const vessa::SystemInfo info = machine(2048, each.width, each.height);
			EXPECT_EQ(System::isTinyDisplay(info), each.tiny) << each.width << "x" << each.height;
			EXPECT_EQ(System::isSmallDisplay(info), each.small) << each.width << "x" << each.height;
		}
	}

	TEST_F(UtilitiesTest, AsianLanguagesByTheirFirstTwoLetters)
	{
		// A region ending as in zh_TW does not matter, while a lone z or an empty localization is
		// too short to match.
		const std::pair<const char*, bool> cases[] = {{"ja", true},  {"ko", true},  {"zh", true}, {"zh_TW", true}, {"vi", false},
		                                              {"th", false}, {"en", false}, {"z", false}, {"", false}};
		for (const auto& [localization, asian] : cases)
		{
			vessaui::setLocalization(localization);
			EXPECT_EQ(System::isAsianLanguage(), asian) << localization;
		}
	}

	TEST_F(UtilitiesTest, GiftTotalSumsThePricesOfTheUnlockedGifts)
	{
		ASSERT_TRUE(this->loadData());
		// A repeated entry counts again: closet twice gives 35 + 35 = 70. Names are
		// case-sensitive, so Lamp adds nothing.
		const std::pair<darray<dstr>, int> cases[] = {
		    {{"lamp", "tv", "unicorn"}, 6}, {{}, 0}, {{"closet", "closet"}, 70}, {{"Lamp"}, 0}, {{"smartphone", "chair"}, 32}};
		for (const auto& [gifts, total] : cases)
		{
			this->setProfileArray("UnlockedGifts", gifts);
			EXPECT_EQ(System::getUnlockedGiftTotal(), total) << gifts.size();
		}
		ludra::profile = nullptr;
		EXPECT_EQ(System::getUnlockedGiftTotal(), 0);
	}

	TEST_F(UtilitiesTest, CheatProfileByItsNameInAnyCase)
	{
		// The whole name has to match apart from case: a longer name, a shorter one and a leading
		// space are all turned down.
		const std::pair<const char*, bool> cases[] = {{"pelwoxdamu", true},   {"PELWOXDAMU", true}, {"PelWoxDamu", true},
		                                              {"pelwoxdamu2", false}, {"pelwox", false},    {" pelwoxdamu", false},
		                                              {"Tester", false}};
		for (const auto& [name, cheat] : cases)
		{
			// The profile lives for one pass only, so the global is pointed at the new one before
			// each query and cleared after the loop.
			ludra::Profile player(name);
			ludra::profile = &player;
			EXPECT_EQ(System::isCheatProfile(), cheat) << name;
		}
		ludra::profile = nullptr;
		EXPECT_FALSE(System::isCheatProfile());
	}

	TEST_F(UtilitiesTest, TheCheatProfileNameComesFromTheConfiguration)
	{
		ludra::Profile player("Tommy");
		ludra::profile = &player;
		this->configure("[System]\nCheatProfileName:Tommy\n");
		EXPECT_TRUE(System::isCheatProfile());
		EXPECT_THAT(System::getCheatProfileNames(), ::testing::ElementsAre("tommy"));

		// A configured name replaces the built-in one instead of adding to it.
		ludra::Profile builtIn("pelwoxdamu");
		ludra::profile = &builtIn;
		EXPECT_FALSE(System::isCheatProfile());

		// An empty value turns the cheat profile off.
		this->configure("[System]\nCheatProfileName:\n");
		EXPECT_FALSE(System::isCheatProfile());
		EXPECT_THAT(System::getCheatProfileNames(), ::testing::IsEmpty());

		// A section without the key keeps the built-in name.
		this->configure("[System]\nCenterLevel:bertin_restaurant_3\n");
		EXPECT_TRUE(System::isCheatProfile());
	}

	TEST_F(UtilitiesTest, ExtractNumberReadsWhatRemainsWithoutThePrefix)
	{
		struct Case
		{
			const char* text;
			const char* prefix;
			int expected;
		};
		// Text after the digits is ignored and a missing number gives 0. In group_group_7 the
		// prefix goes both times; removing it once would leave group_7, which does not begin with
		// a number.
		const Case cases[] = {
		    {"button_item_set_group_3", "button_item_set_group_", 3},
		    {"button_item_set_group_", "button_item_set_group_", 0},
		    {"button_item_set_group_12x", "button_item_set_group_", 12},
		    {"button_item_set_group_-4", "button_item_set_group_", -4},
		    {"group_group_7", "group_", 7},
		    {"7", "", 7},
		    {"button_item_set_group_abc", "button_item_set_group_", 0},
		    {"", "x", 0},
		};
		for (const Case& each : cases)
		{
			EXPECT_EQ(System::extractNumber(each.text, each.prefix), each.expected) << each.text;
		}
	}

	TEST_F(UtilitiesTest, TapTextKeysFollowTheInputMode)
	{
		TextsDataset dataset("gui/title.gui", "title");
		dataset.set("start", "Click to start");
		dataset.set("start_TAP", "Tap to start");
		dataset.set("quit", "Quit");
		auto* start = new vessaui::Label("start_label");
		auto* quit = new vessaui::Label("quit_label");
		auto* plain = new vessaui::Label("plain_label");
		dataset.registerObjects(start);
		dataset.registerObjects(quit);
		dataset.registerObjects(plain);
		start->setTextKey("start");
		quit->setTextKey("quit");
		plain->setText("no key");

		// Touch input: the touch wording where the dataset has one.
		vessaui::setHoverEffectEnabled(false);
		for (vessaui::Label* label : {start, quit, plain})
		{
			System::updateTapTextKey(label);
		}
		EXPECT_EQ(start->getTextKey(), "start_TAP");
		EXPECT_EQ(start->getText(), "Tap to start");
		EXPECT_EQ(quit->getTextKey(), "quit");
		EXPECT_EQ(plain->getTextKey(), "");
		EXPECT_EQ(plain->getText(), "no key");
		// Already in the touch form: nothing changes.
		System::updateTapTextKey(start);
		EXPECT_EQ(start->getTextKey(), "start_TAP");

		// Back to the mouse: the ending goes again.
		vessaui::setHoverEffectEnabled(true);
		for (vessaui::Label* label : {start, quit, plain})
		{
			System::updateTapTextKey(label);
		}
		EXPECT_EQ(start->getTextKey(), "start");
		EXPECT_EQ(start->getText(), "Click to start");
		EXPECT_EQ(quit->getTextKey(), "quit");
		System::updateTapTextKey(nullptr);
	}

	TEST_F(UtilitiesTest, ATouchKeyWithoutItsMouseWordingStays)
	{
		TextsDataset dataset("gui/title.gui", "title");
		// There is no plain swipe entry: dropping the ending would leave the label with a key that
		// has no text, so the key stays as it is even in mouse mode.
		dataset.set("swipe_TAP", "Swipe");
		auto* label = new vessaui::Label("swipe_label");
		dataset.registerObjects(label);
		label->setTextKey("swipe_TAP");
		vessaui::setHoverEffectEnabled(true);

		System::updateTapTextKey(label);

		EXPECT_EQ(label->getTextKey(), "swipe_TAP");
		EXPECT_EQ(label->getText(), "Swipe");
	}
} // namespace olvena::test
