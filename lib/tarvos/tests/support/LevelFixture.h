#pragma once

#include <memory>

#include "support/ActionsFixture.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "vantor/SceneManager.h"

namespace tarvos::test
{
	// A map object that records every update time it is given.
	class RecordingObject : public game::MapObject
	{
	public:
		darray<float> updates;

		dstr getClassName() const override { return "tarvos::test::RecordingObject"; }
		void update(float time) override;
		float updatedTotal() const;
	};

	// The actions fixture with a running level: the framework's data manager (data path "data") holding the
	// map-object definition "walker", a game state running the map "Frame Map" (Lua table "Frame_Map"), a
	// scene manager for the frame time, and the globals walk(id, dx), moving(id) and note(text) for scripts.
	// Every object update and note() call is written to events() in order.
	class LevelTest : public ActionsTest
	{
	public:
		static darray<dstr>& events();

	protected:
		std::unique_ptr<DataManager> manager;
		std::unique_ptr<GameState> state;
		std::unique_ptr<vantor::SceneManager> scenes;
		game::Map* map = nullptr;

		void SetUp() override;
		void TearDown() override;

		// Bound to "walker", at the position, added to the map.
		RecordingObject* addWalker(const dstr& id, const ludra::Position2& position = ludra::Position2(0, 0));
		// Appends a script of these actions to the object's interpreter.
		static void give(game::MapObject* mapObject, const darray<dstr>& actions, bool looping = false);
	};
} // namespace tarvos::test
