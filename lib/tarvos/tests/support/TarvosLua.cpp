/*
 * Gives tests a Lua state on which the framework's value and data classes are open, plus helpers
 * that evaluate code there and read back the log. SetUp has to run first, because the helpers work
 * on the shared state bindra::L and on the log captured by the base fixture.
 */
#include "support/TarvosLua.h"

#include "bindra/Modules.h"
#include "tarvos/Variable.h"
#include "tarvos/data/Animation.h"
#include "tarvos/data/Base.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/data/Viewable.h"
#include "tarvos/tarvos.h"

// The game-system base opens "ludra.Position2" with its module; its opener has no public header.
namespace ludra::api
{
	void registerClasses();
}

namespace tarvos::test
{
	void TarvosLuaTest::SetUp()
	{
		LuaTest::SetUp();
		bindra::lib_mvec2::registerClasses();
		ludra::api::registerClasses();
		// Superclasses open before the classes built on them, so that a subclass finds its
		// superclass's keys.
		Variable::_registerLuaMethods();
		data::Base::_registerLuaMethods();
		data::Animation::_registerLuaMethods();
		data::FrameAnimation::_registerLuaMethods();
		data::ParticleAnimation::_registerLuaMethods();
		data::Viewable::_registerLuaMethods();
		data::MapObject::_registerLuaMethods();
		data::Interactable::_registerLuaMethods();
	}

	dstr TarvosLuaTest::value(const dstr& code)
	{
		return support::luaValue(bindra::L, code);
	}

	void TarvosLuaTest::expectCases(std::initializer_list<LuaCase> cases)
	{
		support::expectLuaCases(bindra::L, cases);
	}

	darray<dstr> TarvosLuaTest::tarvosLines()
	{
		darray<dstr> lines;
		for (const bindra::test::LogLine& line : this->logLines())
		{
			// Other tags land in the same capture, so an exact match is needed.
			if (line.tag == logTag)
			{
				lines.add(line.message);
			}
		}
		return lines;
	}
} // namespace tarvos::test
