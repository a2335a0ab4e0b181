/*
 * Checks the platform queries against what the operating system itself answers, and the locale
 * parser and the URL opener against tables. Values that differ between machines are compared with
 * uname and sched_getaffinity, or only held to a lower bound. The URL test swaps the SDL opener
 * for a recorder, which shows whether an address got that far.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <string>
#include <sys/utsname.h>
#include <vector>

#include "platform/SDL2/SDL2_Services.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/LogCapture.h"
#include "vessa/Platform.h"

using Lines = std::vector<std::string>;

TEST(PlatformTest, SystemInfoDescribesThisMachineOnce)
{
	vessa::SystemInfo info = vessa::getSystemInfo();
	struct utsname names;
	ASSERT_EQ(::uname(&names), 0);
	EXPECT_EQ(info.name, names.sysname);
	EXPECT_EQ(info.deviceName, "LinuxDevice");
	EXPECT_EQ(info.architecture, names.machine);
	// Follows the pointer size of the build: 8 bytes give 64.
	EXPECT_EQ(info.architectureBits, (int)sizeof(void*) * 8);
	EXPECT_EQ(info.osVersion, dversion(1, 0, 0, 0));
	EXPECT_GE(info.cpuCores, 1);
	// The processors this process may run on, not every one the machine has.
	cpu_set_t usable;
	ASSERT_EQ(::sched_getaffinity(0, sizeof(usable), &usable), 0);
	EXPECT_EQ(info.cpuCores, CPU_COUNT(&usable));
	EXPECT_GT(info.ram, 0);
	EXPECT_GE(info.displayResolution.x, 0.0f);
	EXPECT_GE(info.displayResolution.y, 0.0f);
	EXPECT_EQ(info.displayDpi, 96.0f);
	EXPECT_GE(info.locale.size(), 2u);
	EXPECT_EQ(info.locale, info.locale.lowered());
	EXPECT_EQ(info.localeVariant, info.localeVariant.uppered());

	// A second call has to agree with the first on the locale and the resolution.
	vessa::SystemInfo again = vessa::getSystemInfo();
	EXPECT_EQ(again.locale, info.locale);
	EXPECT_EQ(again.displayResolution, info.displayResolution);
}

TEST(PlatformTest, SystemInfoStartsWithTheDefaults)
{
	vessa::SystemInfo info;
	EXPECT_EQ(info.name, "");
	EXPECT_EQ(info.architecture, "x86");
	EXPECT_EQ(info.architectureBits, 32);
	EXPECT_EQ(info.cpuCores, 1);
	EXPECT_EQ(info.ram, 256);
	EXPECT_EQ(info.displayDpi, 0.0f);
	EXPECT_EQ(info.osVersion, dversion(1, 0, 0, 0));
}

TEST(PlatformTest, LocaleComesFromTheFirstSetVariable)
{
	struct Case
	{
		const char* lcAll;
		const char* lcMessages;
		const char* lang;
		const char* locale;
		const char* variant;
	};
	// The first variable that is not empty decides alone: with "C" in the first, the result is
	// "en" even though the last one names de_AT. A value without a language, such as "_AT", falls
	// back to "en" and loses its variant too.
	const Case cases[] = {
	    {"", "", "de_AT.UTF-8", "de", "AT"},
	    {"", "fr_CA.utf8", "de_AT.UTF-8", "fr", "CA"},
	    {"pt_BR", "fr_CA.utf8", "de_AT.UTF-8", "pt", "BR"},
	    {"", "", "sr_RS@latin", "sr", "RS"},
	    {"", "", "EN_gb", "en", "GB"},
	    {"", "", "it", "it", ""},
	    {"", "", "C", "en", ""},
	    {"", "", "C.UTF-8", "en", ""},
	    {"", "", "POSIX", "en", ""},
	    {"C", "", "de_AT.UTF-8", "en", ""},
	    {"", "", "", "en", ""},
	    {"", "", "_AT", "en", ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
		// Both start with a value no row expects, so an output the parser leaves untouched fails,
		// also where the variant should be empty.
		dstr locale = "unset";
		dstr variant = "unset";
		vessa::detail::parseLocale(c.lcAll, c.lcMessages, c.lang, locale, variant);
		EXPECT_EQ(locale, c.locale);
		EXPECT_EQ(variant, c.variant);
	}
}

TEST(PlatformTest, MemoryAndExecutablePath)
{
	EXPECT_GT(vessa::getRamConsumption(), 0u);
	dstr path = vessa::getExecutablePath();
	EXPECT_TRUE(path.startsWith("/")) << path;
	EXPECT_TRUE(path.endsWith("/vessa_tests")) << path;
}

TEST(PlatformTest, OpenUrlTakesOnlyWebAddresses)
{
	// Static, so that the lambda can use them without a capture.
	static std::vector<std::string> opened;
	static int answer = 0;
	opened.clear();
	vessa::detail::setSdlOpenUrl(
	    [](const char* url)
	    {
		    opened.push_back(url);
		    return answer;
	    });
	struct Case
	{
		const char* url;
		int openerAnswer;
		bool result;
		bool reachesOpener;
	};
	// The scheme must stand at the very first character, in either case; a leading space or dash
	// is enough for a refusal. An opener answer of -1 makes the call fail although the address
	// reached it.
	const Case cases[] = {
	    {"https://example.com/more-games", 0, true, true},
	    {"http://example.com", 0, true, true},
	    {"HTTPS://EXAMPLE.COM", 0, true, true},
	    {"https://example.com", -1, false, true},
	    {"file:///etc/passwd", 0, false, false},
	    {"javascript:alert(1)", 0, false, false},
	    {"ftp://example.com", 0, false, false},
	    {"mailto:someone@example.com", 0, false, false},
	    {"/usr/bin/xterm", 0, false, false},
	    {"-http://example.com", 0, false, false},
	    {" https://example.com", 0, false, false},
	    {"httpx://example.com", 0, false, false},
	    {"", 0, false, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.url);
		support::LogCapture log;
		opened.clear();
		answer = c.openerAnswer;
		EXPECT_EQ(vessa::openUrl(c.url), c.result);
		EXPECT_EQ(opened, c.reachesOpener ? Lines{c.url} : Lines{});
		// The address is logged even when it is refused, and the same warning follows a refusal
		// and a failed opener.
		Lines expected = {"[vessa] Opening URL: " + std::string(c.url)};
		if (!c.result)
		{
			expected.push_back("[vessa] WARNING: Could not open URL!");
		}
		EXPECT_EQ(log.lines(), expected);
	}
	// The opener is global, so the recorder is taken out before other tests run.
	vessa::detail::setSdlOpenUrl(nullptr);
}
