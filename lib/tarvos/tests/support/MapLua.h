#pragma once

#include <initializer_list>

#include "support/LevelFixture.h"
#include "support/LuaCases.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"

namespace tarvos::test
{
	// The level fixture with the framework's Lua classes of maps and map things open, beside the value
	// classes "mvec2", "ludra.Position2" and "vessa.Color" and the scene framework's observable classes.
	// Definitions: map objects "walker" (50 x 50), "cook" (50 x 80, pose "calm", facing Down, offsetZ 10),
	// "crate" (31 x 21); interactables "door" (40 x 60) and "hatch"; under the type key "Interactable" also
	// the plain map-object definition "fake".
	class MapLuaTest : public LevelTest
	{
	protected:
		void SetUp() override;

		// Bound to the definition, at the position, added to the running map; published as the Lua global.
		game::MapObject* addObject(const dstr& id, const dstr& definition, const ludra::Position2& position);
		game::Interactable* addInteractable(const dstr& id, const dstr& definition, const ludra::Position2& position);
		// A chunk when the code starts with "local " or "do " (it must return its value), else an expression.
		dstr value(const dstr& code);
		void expectCases(std::initializer_list<support::LuaCase> cases);
		void publish(const dstr& global, bindra::Class* object);
	};
} // namespace tarvos::test
