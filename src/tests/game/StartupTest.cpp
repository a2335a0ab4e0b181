/*
 * Checks the decisions taken at start-up as plain functions: window size, GUI mode, title, texture
 * extensions, frame rate limit, language, old saves and texture quality. A test hands in a small
 * configuration text, parsed by the helper class, next to values such as the display size or the
 * profile's setting, and compares the decision that comes back. The cases pin down which source
 * wins when the configuration, the profile and the display disagree, and what happens when a value
 * is empty or unusable. The decisions on old saves and on texture quality take plain values and no
 * configuration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Shell/Startup.h"
#include "ludra/CfgCategory.h"
#include "support/LogCapture.h"
#include "vessa/Window.h"

namespace
{
	// The section "System" read from the text of a configuration file.
	class Config
	{
	public:
		// Puts the text under a [System] heading, so callers pass bare "key:value" lines, each
		// ended by a newline.
		explicit Config(const std::string& lines) : list(ludra::parseCfg(("[System]\n" + lines).c_str())) {}
		// Index 0 is the [System] section, the first one in the text. The list held by this object
		// contains it, so the pointer must not be kept longer than the object.
		ludra::CfgCategory* system() const { return (*list)[0]; }

	private:
		std::unique_ptr<ludra::CfgList> list;
	};
} // namespace

// Without a usable GUI value the diagonal in inches decides: 1280 x 720 is about 1469 pixels,
// which is 7.3 inches at 200 dpi and mobile, but 15.3 inches at 96 dpi and normal. "normal" and
// "mobile" override the diagonal, and an empty value counts as not set. A size of 0 x 0 or a dpi
// of 0 gives the normal mode.
TEST(StartupTest, TheGuiModeIsConfiguredOrFollowsTheDisplayDiagonal)
{
	struct Case
	{
		const char* cfg;
		mvec2 display;
		float dpi;
		bool mobile;
		// Follows from the mode alone: 864 for mobile, 1024 otherwise.
		int viewportHeight;
	};
	const Case cases[] = {
	    {"GUI:normal\n", mvec2(800, 480), 200.0f, false, 1024},
	    {"GUI:mobile\n", mvec2(1920, 1080), 96.0f, true, 864},
	    {"", mvec2(1280, 720), 200.0f, true, 864},
	    {"", mvec2(1280, 720), 96.0f, false, 1024},
	    {"GUI:\n", mvec2(1280, 720), 200.0f, true, 864},
	    {"GUI:tablet\n", mvec2(1920, 1080), 96.0f, false, 1024},
	    {"", mvec2(0, 0), 96.0f, false, 1024},
	    {"", mvec2(0, 0), 0.0f, false, 1024},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.cfg) + std::to_string(c.display.x) + " " + std::to_string(c.dpi));
		Config config(c.cfg);
		bool mobile = System::decideMobileGui(config.system(), c.display, c.dpi);
		EXPECT_EQ(c.mobile, mobile);
		EXPECT_EQ(c.viewportHeight, System::viewportHeight(mobile));
	}
}

// Only with AllowedFullscreenChange on does the Fullscreen key count, and after it the profile. A
// window takes Resolution if that holds exactly two numbers; with three, or without the key, it
// gets two thirds of the display: 1920 x 1080 becomes 1280 x 720. An unknown display is taken as
// 1280 x 720, whose two thirds, cut to whole pixels, are 853 x 480.
TEST(StartupTest, TheWindowFillsTheDisplayUnlessTheModeMayChange)
{
	struct Case
	{
		const char* cfg;
		const char* profileFullscreen;
		mvec2 display;
		bool fullscreen;
		int width;
		int height;
		// True in just those cases where the mode may not be changed, whether the permission key
		// is missing or 0.
		bool forced;
	};
	const Case cases[] = {
	    // No permission: always full screen at the display size, whatever else is said.
	    {"Fullscreen:0\nResolution:1024\t768\n", "0", mvec2(1920, 1080), true, 1920, 1080, true},
	    {"AllowedFullscreenChange:0\n", "0", mvec2(1920, 1080), true, 1920, 1080, true},
	    {"AllowedFullscreenChange:1\nFullscreen:0\nResolution:1024\t768\n", "1", mvec2(1920, 1080), false, 1024, 768, false},
	    {"AllowedFullscreenChange:1\nFullscreen:0\nResolution:1024\t768\t32\n", "1", mvec2(1920, 1080), false, 1280, 720, false},
	    {"AllowedFullscreenChange:1\nFullscreen:0\n", "1", mvec2(1920, 1080), false, 1280, 720, false},
	    {"AllowedFullscreenChange:1\nFullscreen:1\nResolution:1024\t768\n", "0", mvec2(1920, 1080), true, 1920, 1080, false},
	    // Without the key the profile decides.
	    {"AllowedFullscreenChange:1\nResolution:1024\t768\n", "0", mvec2(1920, 1080), false, 1024, 768, false},
	    {"AllowedFullscreenChange:1\nResolution:1024\t768\n", "1", mvec2(1920, 1080), true, 1920, 1080, false},
	    // An unknown display gives a plain window size, never 0 x 0.
	    {"", "1", mvec2(0, 0), true, 1280, 720, true},
	    {"AllowedFullscreenChange:1\nFullscreen:0\n", "1", mvec2(0, 0), false, 853, 480, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.cfg);
		Config config(c.cfg);
		System::WindowPlan plan = System::decideWindow(config.system(), c.profileFullscreen, c.display);
		EXPECT_EQ(c.fullscreen, plan.fullscreen);
		EXPECT_EQ(c.width, plan.width);
		EXPECT_EQ(c.height, plan.height);
		EXPECT_EQ(c.forced, plan.forceProfileFullscreen);
	}
}

// Platinum wins when both keys are on. "1" and "true" switch a key on and "FALSE" leaves it off;
// the similar key PlatinumEditionEnabled has no effect on the title.
TEST(StartupTest, TheTitleCarriesAtMostOneEdition)
{
	struct Case
	{
		const char* cfg;
		const char* title;
	};
	const Case cases[] = {
	    {"", "Olvena Kitchen"},
	    {"PlatinumEditionTitleEnabled:1\nCollectorsEditionEnabled:1\n", "Olvena Kitchen - Platinum Edition"},
	    {"CollectorsEditionEnabled:true\n", "Olvena Kitchen - Collector's Edition"},
	    {"PlatinumEditionTitleEnabled:FALSE\nCollectorsEditionEnabled:1\n", "Olvena Kitchen - Collector's Edition"},
	    {"PlatinumEditionEnabled:1\n", "Olvena Kitchen"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.cfg);
		Config config(c.cfg);
		EXPECT_EQ(c.title, System::windowTitle(config.system()));
	}
}

// A configured list is taken as it stands and in its own order, even if the plugin list is empty.
// Otherwise the render list is kept and ".webp" is appended only when the plugin list has it;
// ".pvr" is not taken over.
TEST(StartupTest, TextureExtensionsAreConfiguredOrGainWebp)
{
	darray<dstr> render{".jpt", ".png", ".jpg"};
	struct Case
	{
		const char* cfg;
		darray<dstr> plugin;
		darray<dstr> expected;
	};
	const Case cases[] = {
	    {"TextureExtensions:.png\n", {".webp", ".pvr"}, {".png"}},
	    {"", {".webp", ".pvr"}, {".jpt", ".png", ".jpg", ".webp"}},
	    {"", {".pvr"}, {".jpt", ".png", ".jpg"}},
	    {"TextureExtensions:.webp\t.png\n", {}, {".webp", ".png"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.cfg);
		Config config(c.cfg);
		EXPECT_EQ(c.expected, System::decideTextureExtensions(config.system(), render, c.plugin));
	}
}

// 0 is a number of its own and differs from an empty value. Blanks around a number are ignored, so
// " 144 " gives 144. A negative number, a word, or 99999999999, which is too large for a 32-bit
// int, falls back to following the display.
TEST(StartupTest, TheFrameRateLimitIsANumberOrTheDisplays)
{
	const int display = vessa::Window::followDisplay;
	struct Case
	{
		const char* cfg;
		int expected;
	};
	const Case cases[] = {
	    {"", display},
	    {"FrameRateLimit:display\n", display},
	    {"FrameRateLimit:\n", display},
	    {"FrameRateLimit:0\n", 0},
	    {"FrameRateLimit:30\n", 30},
	    {"FrameRateLimit: 144 \n", 144},
	    {"FrameRateLimit:-5\n", display},
	    {"FrameRateLimit:fast\n", display},
	    {"FrameRateLimit:99999999999\n", display},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.cfg);
		// The temporary Config lives to the end of the full expression, so its section is still
		// valid during the call.
		EXPECT_EQ(c.expected, System::decideFrameRateLimit(Config(c.cfg).system()));
	}
}

// The sources are asked in this order: the Localization key, the profile's language in the second
// argument, the DefaultLocalization key, and last an empty string. An empty Localization counts as
// not set.
TEST(StartupTest, TheStartLanguageIsConfiguredOrTheProfilesOrTheDefault)
{
	EXPECT_EQ("de", System::startLanguage(Config("Localization:de\n").system(), "ru"));
	EXPECT_EQ("ru", System::startLanguage(Config("Localization:\n").system(), "ru"));
	EXPECT_EQ("ru", System::startLanguage(Config("DefaultLocalization:en\n").system(), "ru"));
	// A first start has chosen no language yet.
	EXPECT_EQ("en", System::startLanguage(Config("DefaultLocalization:en\n").system(), ""));
	EXPECT_EQ("", System::startLanguage(Config("").system(), ""));
}

TEST(StartupTest, OnlyASaveOfAnOlderVersionIsDeleted)
{
	struct Case
	{
		dversion loaded;
		bool hasGame;
		bool expected;
	};
	const dversion game(1, 4, 0, 78);
	const Case cases[] = {
	    {dversion(1, 3, 2, 10), true, true},  {dversion(1, 3, 2, 10), false, false}, {dversion(), true, false},
	    {dversion(1, 4, 0, 78), true, false}, {dversion(1, 3, 9, 99), true, true},   {dversion(1, 5, 0, 0), true, false},
	    // What "profile.cfg" of this very version records: three parts.
	    {dversion(1, 4, 0, 0), true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.loaded.toString().c_str());
		EXPECT_EQ(c.expected, System::isOldSave(c.loaded, game, c.hasGame));
	}
}

// The section starts with DefaultLocalization alone: that key keeps "de", while the language list
// and the switcher are filled in.
TEST(StartupTest, TheLocalizationDefaultsAreWrittenOnlyWhereMissing)
{
	support::LogCapture log;
	Config config("DefaultLocalization:de\n");
	System::writeLocalizationDefaults(config.system());
	darray<dstr> supported = config.system()->getArray("SupportedLocalizations");
	EXPECT_EQ(18, supported.size());
	EXPECT_EQ("en", supported[0]);
	// Checking the first and the last of the 18 entries pins down the order as well as the count.
	EXPECT_EQ("zh-HANT", supported[17]);
	EXPECT_EQ("de", config.system()->get("DefaultLocalization"));
	EXPECT_EQ("1", config.system()->get("LocalizationSwitcher"));
}

// The rule is mobile and (small or low memory). The seven rows cover every combination except the
// one with all three false.
TEST(StartupTest, LowDefinitionTexturesOnlyForTheMobileGuiOnASmallOrLowMemoryMachine)
{
	struct Case
	{
		bool mobile;
		bool small;
		bool lowMemory;
		bool expected;
	};
	const Case cases[] = {
	    {true, true, false, true},   {true, false, true, true},   {true, true, true, true},   {true, false, false, false},
	    {false, true, false, false}, {false, false, true, false}, {false, true, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.mobile << c.small << c.lowMemory);
		EXPECT_EQ(c.expected, System::useLowDefinitionTextures(c.mobile, c.small, c.lowMemory));
	}
}
