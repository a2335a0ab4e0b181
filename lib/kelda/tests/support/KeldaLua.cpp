/*
 * Readies a Lua state for tests of the definition classes and filters what they log. The base
 * set-up runs first, since the class registrations and publish work on the global state bindra::L.
 */
#include "support/KeldaLua.h"

#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/kelda.h"

namespace kelda::test
{
	void KeldaLuaTest::SetUp()
	{
		TarvosLuaTest::SetUp();
		// A failed assertion returns from this function only, so the classes below then stay
		// undeclared.
		ASSERT_TRUE(this->data.load());
		data::Item::_registerLuaMethods();
		data::ItemSet::_registerLuaMethods();
		data::Customer::_registerLuaMethods();
		data::Checkout::_registerLuaMethods();
		data::Upgradable::_registerLuaMethods();
		data::MapItemBase::_registerLuaMethods();
		data::MapItem::_registerLuaMethods();
		data::MapItemGenerator::_registerLuaMethods();
		data::MapItemProcessor::_registerLuaMethods();
		data::Level::_registerLuaMethods();
	}

	void KeldaLuaTest::publish(const char* name, bindra::Class* object)
	{
		// lua_setglobal pops the pushed value, which leaves the stack as high as before.
		bindra::pushObject(bindra::L, object);
		lua_setglobal(bindra::L, name);
	}

	darray<dstr> KeldaLuaTest::keldaLines()
	{
		darray<dstr> lines;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			if (line.tag == logTag)
			{
				lines.add(line.message);
			}
		}
		return lines;
	}
} // namespace kelda::test
