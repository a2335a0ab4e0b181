/*
 * Checks how a profile resolves, stores and converts its string values, and how its name becomes a
 * folder name. A lookup tries a key declared global first, then the profile's own values, then the
 * shared defaults. Lists and maps live in the same strings, split at tabs, and the typed getters
 * parse the strings of the active profile. The folder name cases need no such state and run
 * without the fixture.
 */
#include "ludra/Profile.h"

#include <gtest/gtest.h>

#include <set>

#include "ludra/ProfileManager.h"
#include "support/LogCapture.h"
#include "support/ProfileFixture.h"

using ludra::Profile;
using ludra::ProfileManager;

namespace
{
	class ProfileTest : public ludra::test::ProfileFixture
	{
	};
} // namespace

TEST_F(ProfileTest, GetPrefersGlobalThenOwnThenDefault)
{
	ProfileManager::setGlobalDefault("MusicVolume", "80");
	Profile::setDefault("Gold", "0");
	Profile player("Anna");
	// Written straight into values, past set(), so that a global key also has an own value for
	// get() to pass over.
	player.values["MusicVolume"] = "ignored";
	player.values["Gold"] = "12";
	player.values["Undeclared"] = "x";

	struct Case
	{
		const char* key;
		const char* value;
	};
	const std::vector<Case> cases = {{"MusicVolume", "80"}, {"Gold", "12"}, {"Undeclared", "x"}, {"Missing", ""}};
	for (const Case& each : cases)
	{
		EXPECT_EQ(player.get(each.key), each.value) << each.key;
	}
	player.values.removeKey("Gold");
	EXPECT_EQ(player.get("Gold"), "0");
	// The default is looked up at each get(), so the new 5 shows at once now that Gold has no own
	// value.
	Profile::setDefault("Gold", "5");
	EXPECT_EQ(player.get("Gold"), "5");
	EXPECT_EQ(player.getName(), "Anna");
	EXPECT_EQ(player.getLuaClassName(), "ludra.Profile");
	EXPECT_EQ(player.getLuaMetatableName(), "ludra.Profile.__class_metatable");
}

TEST_F(ProfileTest, SetStoresAndLogsOnlyChanges)
{
	Profile::setDefault("Gold", "0");
	Profile player("Anna");
	support::DebugLogCapture log;
	// Storing text equal to the default still counts as a change while the profile has no own
	// value; the repeat returns false and logs nothing.
	EXPECT_TRUE(player.set("Gold", "0"));
	EXPECT_TRUE(player.values.hasKey("Gold"));
	EXPECT_FALSE(player.set("Gold", "0"));
	EXPECT_TRUE(player.set("Gold", "7"));
	EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"DEBUG: Profile 'Anna': Gold=\"0\"", "DEBUG: Profile 'Anna': Gold=\"7\""}));
}

TEST_F(ProfileTest, AGlobalKeySetThroughAnyProfileChangesTheOneGlobalValue)
{
	ProfileManager::setGlobalDefault("Language", "en");
	Profile anna("Anna");
	Profile bob("Bob");
	support::DebugLogCapture log;
	EXPECT_TRUE(anna.set("Language", "de"));
	EXPECT_FALSE(bob.set("Language", "de"));
	EXPECT_EQ(bob.get("Language"), "de");
	EXPECT_EQ(manager().getGlobal("Language"), "de");
	EXPECT_FALSE(anna.values.hasKey("Language"));
	EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"DEBUG: Global Profile: Language=\"de\""}));
}

TEST_F(ProfileTest, ArraysAndMapsAreTabSeparated)
{
	Profile player("Anna");
	struct Case
	{
		const char* stored;
		darray<dstr> array;
		dmap<dstr, dstr> map;
	};
	// Empty fields are dropped before pairing, so key1, nothing, value2 pairs key1 with value2. A
	// last key without a value is left out of the map, a repeated key keeps its later value, and
	// spaces do not split.
	const std::vector<Case> cases = {
	    {"", {}, {}},
	    {"a", {"a"}, {}},
	    {"a\tb", {"a", "b"}, {{"a", "b"}}},
	    {"key1\t\tvalue2", {"key1", "value2"}, {{"key1", "value2"}}},
	    {"k1\tv1\tk2", {"k1", "v1", "k2"}, {{"k1", "v1"}}},
	    {"k\t1\tk\t2", {"k", "1", "k", "2"}, {{"k", "2"}}},
	    {"\tx y\t\t", {"x y"}, {}},
	};
	for (const Case& each : cases)
	{
		player.values["L"] = each.stored;
		EXPECT_EQ(player.getArray("L"), each.array) << each.stored;
		EXPECT_EQ(player.getMap("L"), each.map) << each.stored;
	}

	EXPECT_TRUE(player.setArray("A", {"1", "two", "3"}));
	EXPECT_EQ(player.get("A"), "1\ttwo\t3");
	EXPECT_TRUE(player.setMap("M", {{"b", "2"}, {"a", "1"}}));
	EXPECT_EQ(player.get("M"), "a\t1\tb\t2");
	Profile::setDefaultArray("DA", {"x", "y"});
	Profile::setDefaultMap("DM", {{"k", "v"}});
	EXPECT_EQ(Profile::defaults.tryGet("DA", "?"), "x\ty");
	EXPECT_EQ(player.getMap("DM"), (dmap<dstr, dstr>{{"k", "v"}}));
}

TEST_F(ProfileTest, TypedGettersReadTheActiveProfile)
{
	EXPECT_EQ(Profile::getInt("N"), 0);
	EXPECT_EQ(Profile::getFloat("N"), 0.0f);
	EXPECT_TRUE(Profile::getIntMap("N").empty());

	ASSERT_TRUE(ProfileManager::createProfile("Anna"));
	struct Case
	{
		const char* stored;
		int integer;
		float real;
	};
	// Parsing stops at the first character that does not fit, and text without a leading number
	// gives 0. The getters differ in what fits: 1e2 is 1 as an integer but 100 as a float, and
	// 0x10 is 0 but 16.
	const std::vector<Case> cases = {
	    {"12abc", 12, 12.0f}, {"abc", 0, 0.0f},   {"  -7", -7, -7.0f}, {"", 0, 0.0f},
	    {"3.75", 3, 3.75f},   {"1e2", 1, 100.0f}, {"+5 6", 5, 5.0f},   {"0x10", 0, 16.0f},
	};
	for (const Case& each : cases)
	{
		ludra::profile->values["N"] = each.stored;
		EXPECT_EQ(Profile::getInt("N"), each.integer) << each.stored;
		EXPECT_FLOAT_EQ(Profile::getFloat("N"), each.real) << each.stored;
	}
	ludra::profile->values["M"] = "a\t1\tb\tx\tc\t3z";
	EXPECT_EQ(Profile::getIntMap("M"), (dmap<dstr, int>{{"a", 1}, {"b", 0}, {"c", 3}}));
	Profile::setDefault("D", "42");
	EXPECT_EQ(Profile::getInt("D"), 42);
}

TEST(ProfileFolderName, OrdinaryNamesMapToThemselvesAndUnsafeOnesAreEncoded)
{
	struct Case
	{
		dstr name;
		const char* folder;
	};
	// A slash, backslash, control character or leading dot becomes % and two hex digits. A % is
	// itself encoded where two hex digits follow, so %2F gives %252F and cannot collide with an
	// encoded slash; a%4 and 100% stay as they are.
	const std::vector<Case> cases = {
	    {"Player1", "Player1"},
	    {"Anna Maria", "Anna Maria"},
	    {"Zoë", "Zoë"},
	    {"100%", "100%"},
	    {"a%b", "a%b"},
	    {"a%4", "a%4"},
	    {"a..b", "a..b"},
	    {"end.", "end."},
	    {"", ""},
	    {"a/b", "a%2Fb"},
	    {"../x", "%2E.%2Fx"},
	    {"..", "%2E."},
	    {".", "%2E"},
	    {".hidden", "%2Ehidden"},
	    {"a\\b", "a%5Cb"},
	    {"a\nb", "a%0Ab"},
	    {"tab\t", "tab%09"},
	    {"del\x7F", "del%7F"},
	    {dstr("nul\0x", 5), "nul%00x"},
	    {"%2F", "%252F"},
	    {"%ab", "%25ab"},
	};
	std::set<std::string> folders;
	for (const Case& each : cases)
	{
		dstr folder = Profile::makeFolderName(each.name);
		EXPECT_EQ(folder, each.folder) << each.name;
		EXPECT_FALSE(folder.contains('/')) << each.name;
		EXPECT_FALSE(folder.startsWith(".")) << each.name;
		folders.insert(folder);
	}
	// Different names never share a folder.
	EXPECT_EQ(folders.size(), cases.size());
}
