#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "ludra/GameState.h"
#include "ludra/TempState.h"

namespace ludra::test
{
	// A small game of its own: saved members of three kinds, and counters of what the base called.
	class KitchenState : public GameState
	{
	public:
		int32_t score = 0;
		dstr chef;
		darray<dstr> dishes;
		// Not saved: stays with the live object.
		int updates = 0;
		int refreshes = 0;
		// When false, _setup does not let the base set loaded.
		bool setupSucceeds = true;

		~KitchenState() override;
		dstr getClassName() const override { return "test::KitchenState"; }
		darray<strova::Variable*> getVariables() override;
		void refresh() override { ++this->refreshes; }
		void _swapData(GameState& other) override;

	protected:
		void _setup() override;
		void _update() override { ++this->updates; }
	};

	// Saved members but no _swapData of its own: a loaded save cannot be taken over completely.
	class ForgetfulState : public GameState
	{
	public:
		int32_t level = 0;
		dstr getClassName() const override { return "test::ForgetfulState"; }
		darray<strova::Variable*> getVariables() override;

	protected:
		void _update() override {}
	};

	// A serialisable root that is no game state.
	class Recipe : public strova::Serializable
	{
	public:
		dstr title;
		dstr getClassName() const override { return "test::Recipe"; }
		darray<strova::Variable*> getVariables() override;
	};

	class KitchenTempState : public TempState
	{
	public:
		dstr getLuaClassName() const override { return "test.KitchenTempState"; }
		dstr getLuaMetatableName() const override { return "test.KitchenTempState.__class_metatable"; }
	};
} // namespace ludra::test
