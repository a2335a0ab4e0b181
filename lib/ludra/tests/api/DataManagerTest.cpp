/*
 * Reads the data manager's properties through Lua and confirms that scripts cannot assign to them,
 * using a local manager installed as the global one.
 */
#include <gtest/gtest.h>

#include "ludra/DataManager.h"
#include "support/LudraLua.h"

namespace ludra::test
{
	TEST_F(LudraLuaTest, DataManagerProperties)
	{
		DataManager data("data", "database");
		dataManager = &data;
		expectCases({
		    {"ludra.dataManager.loaded", "false"},
		    {"ludra.dataManager.path", "data"},
		    {"ludra.dataManager.database_path", "database"},
		    {"tostring(ludra.dataManager)", "<ludra.DataManager>"},
		    {"ludra.dataManager.tutorials", "error: Cannot find property: ludra.DataManager.tutorials"},
		    // No writable properties at all.
		    {"do ludra.dataManager.loaded = true end", "error: Cannot find property: ludra.DataManager.loaded"},
		    {"do ludra.dataManager.path = 'x' end", "error: Cannot find property: ludra.DataManager.path"},
		});
		// The flag is changed natively after Lua has already read it as false, so the second read
		// shows that the property follows the live object.
		data.loaded = true;
		EXPECT_EQ(value("ludra.dataManager.loaded"), "true");
		EXPECT_EQ(data.getPath(), "data");
	}
} // namespace ludra::test
