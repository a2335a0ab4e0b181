/*
 * Tests the active profile as Lua sees it: single values, arrays, maps, saving, and nil once the
 * profile is gone. The fixture redirects the global system path to a temporary folder, then
 * creates and activates a profile named cook, which scripts reach as p. Defaults, path and manager
 * are global state, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/LudraLua.h"
#include "support/TempDir.h"

namespace ludra::test
{
	namespace
	{
		class LuaProfileTest : public LudraLuaTest
		{
		protected:
			support::TempDir folder;
			dstr savedPath;

			void SetUp() override
			{
				LudraLuaTest::SetUp();
				this->savedPath = systemPath;
				// The path has to be redirected before any profile is created, so that its files
				// land in the temporary folder. The slash is added because the folder's path is
				// used without one elsewhere in these tests.
				systemPath = this->folder.path() + "/";
				Profile::defaults.clear();
				profileManager = new ProfileManager();
				ASSERT_TRUE(ProfileManager::createProfile("cook"));
				ASSERT_TRUE(ProfileManager::activateProfile("cook"));
				ASSERT_EQ(run("p = ludra.profile"), "");
			}
			void TearDown() override
			{
				// The manager goes first, while the path still points at the temporary folder,
				// which itself lasts until the fixture object is destroyed.
				delete profileManager;
				profileManager = nullptr;
				Profile::defaults.clear();
				systemPath = this->savedPath;
				LudraLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaProfileTest, NameAndValues)
	{
		Profile::setDefault("level", "1");
		// Values come back as text. The select('#', ...) case counts returned values, proving that
		// set returns nothing at all, not even nil.
		expectCases({
		    {"p.name", "cook"},
		    {"tostring(p)", "<ludra.Profile>"},
		    {"p:get('level')", "1"},
		    {"select('#', p:set('level', '2'))", "0"},
		    {"p:get('level')", "2"},
		    {"p.level", "error: Cannot find property: ludra.Profile.level"},
		    {"do p.name = 'other' end", "error: Cannot find property: ludra.Profile.name"},
		    {"p.name", "cook"},
		    {"do p.get = 1 return type(p.get) end", "function"},
		    {"p:get()", "error: arguments received"},
		    {"p:get({})", "error: expected string"},
		    {"ludra.Profile.get({}, 'level')", "error: Method self-object is NULL!"},
		});
		EXPECT_EQ(profile->get("level"), "2");
	}

	TEST_F(LuaProfileTest, ArraysAndMaps)
	{
		Profile::setDefault("dishes", "");
		Profile::setDefault("prices", "");
		// In the map case the number 1 and the key 2 become strings, while the boolean and the
		// table are left out. Two entries remain, so the script joins 2, 1 and two into "21two".
		expectCases({
		    {"do p:setArray('dishes', {'soup', 'stew'}) local a = p:getArray('dishes') return #a .. a[1] .. a[2] end", "2soupstew"},
		    {"do local m = p:getMap('prices') return next(m) end", "nil"},
		    {"do p:setMap('prices', {a = 1, [2] = 'two', c = true, d = {}}) local m = p:getMap('prices') "
		     "local n = 0 for _ in pairs(m) do n = n + 1 end return n .. m.a .. m['2'] end",
		     "21two"},
		});
		// Reading natively confirms that the dropped entries were not stored, which the Lua count
		// alone could not separate from a filter on reading.
		dmap<dstr, dstr> stored = profile->getMap("prices");
		EXPECT_EQ(stored, (dmap<dstr, dstr>{{"2", "two"}, {"a", "1"}}));
	}

	TEST_F(LuaProfileTest, SaveWritesTheProfileFile)
	{
		Profile::setDefault("level", "1");
		EXPECT_EQ(run("p:set('level', '5') p:save()"), "");
		EXPECT_TRUE(dorvik::File::exists(folder.path() + "/profile.cfg"));
	}

	TEST_F(LuaProfileTest, NilWhenNoProfileIsActive)
	{
		// Deleting the profile that is active must also end its activation, so Lua sees nil, not a
		// stale object.
		ASSERT_TRUE(ProfileManager::deleteProfile("cook"));
		EXPECT_EQ(value("ludra.profile"), "nil");
	}
} // namespace ludra::test
