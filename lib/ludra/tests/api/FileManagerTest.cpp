/*
 * Exposes a local file manager to Lua as the global fm, then checks which properties scripts can
 * read and write. Afterwards the native fields are compared with what the scripts did.
 */
#include <gtest/gtest.h>

#include "ludra/FileManager.h"
#include "support/LudraLua.h"

namespace ludra::test
{
	TEST_F(LudraLuaTest, FileManagerProperties)
	{
		FileManager manager;
		manager.path = "/saves/";
		manager.fileExtension = "sav";
		manager.loadedVersion = dversion(1, 4, 0, 78);
		bindra::pushObject(bindra::L, &manager);
		lua_setglobal(bindra::L, "fm");
		// The cases share one manager and run against its current values, so reads of the initial
		// path and extension must come before the writes. Assigning the number 5 to path stores
		// the text "5", while a boolean is refused.
		expectCases({
		    {"fm.path", "/saves/"},
		    {"fm.file_extension", "sav"},
		    {"tostring(fm.loaded_version)", "1.4.0.78"},
		    {"tostring(fm)", "<ludra.FileManager>"},
		    {"fm.data_key", "error: Cannot find property: ludra.FileManager.data_key"},
		    {"do fm.path = 5 return fm.path end", "5"},
		    {"do fm.file_extension = 'cfg' return fm.file_extension end", "cfg"},
		    {"do fm.path = true end", "error: Cannot find property: ludra.FileManager.path"},
		    {"do fm.loaded_version = fm.loaded_version end", "error: Cannot find property: ludra.FileManager.loaded_version"},
		    // A copy: changing it leaves the manager's version alone.
		    {"do local v = fm.loaded_version v.major = 9 return tostring(fm.loaded_version) end", "1.4.0.78"},
		});
		// The refused boolean came after the 5, so this also proves that a failed write leaves the
		// old value.
		EXPECT_EQ(manager.path, "5");
		EXPECT_EQ(manager.fileExtension, "cfg");
		EXPECT_EQ(manager.loadedVersion, dversion(1, 4, 0, 78));
	}
} // namespace ludra::test
