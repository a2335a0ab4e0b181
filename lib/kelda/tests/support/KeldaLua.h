#pragma once

#include "support/DataDouble.h"
#include "support/TarvosLua.h"

namespace kelda::test
{
	// A fresh Lua state with the game framework's classes, the fixture definitions loaded through the
	// data double and the definition classes of this library declared as start-up declares them.
	class KeldaLuaTest : public tarvos::test::TarvosLuaTest
	{
	protected:
		DataDouble data;

		void SetUp() override;

		// Sets the global name to the object, pushed under its own Lua class.
		static void publish(const char* name, bindra::Class* object);
		// Captured messages with this library's tag, in order.
		darray<dstr> keldaLines();
	};
} // namespace kelda::test
