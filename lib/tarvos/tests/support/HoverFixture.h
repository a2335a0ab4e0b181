#pragma once

#include <memory>

#include "support/LevelFixture.h"
#include "tarvos/TempState.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"

namespace tarvos::test
{
	// The game's temporary state in its smallest form.
	class HoverState : public TempState
	{
	};

	// The running level of LevelTest with the framework's temporary state answering for the map, the scene
	// framework's game state for the tutorial flag, and helpers that place objects of a given size.
	class HoverTest : public LevelTest
	{
	protected:
		std::unique_ptr<HoverState> temp;

		void SetUp() override;
		void TearDown() override;

		// A layer of that name appended to the map.
		game::MapLayer* addLayer(const dstr& name);
		// Bound to a new definition of that size, at the position, added to the map.
		game::Interactable* addInteractable(const dstr& id, const ludra::Position2& position, const ludra::Position2& size);
		game::MapObject* addPlain(const dstr& id, const ludra::Position2& position, const ludra::Position2& size);
		// Puts the cursor (in screen space; the map offset is 0) at the point.
		static void pointAt(float x, float y);
	};
} // namespace tarvos::test
