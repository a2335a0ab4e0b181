#pragma once

#include "bindra/Marshal.h"

namespace vantor
{
	namespace menu
	{
		class Transition;
	}

	// Walks the transition menu through a scene switch: covering, an optional wait for the player's
	// confirmation, uncovering. The scene manager starts an activated transition when a switch
	// proceeds; update advances it once per frame.
	class TransitionManager : public bindra::Class
	{
	public:
		explicit TransitionManager(menu::Transition* transition);
		~TransitionManager() override = default;
		TransitionManager(const TransitionManager&) = delete;
		TransitionManager& operator=(const TransitionManager&) = delete;

		dstr getLuaClassName() const override { return "vantor.TransitionManager"; }
		dstr getLuaMetatableName() const override { return "vantor.TransitionManager.__class_metatable"; }

		// Requested; the next scene switch starts it.
		bool activated = false;
		// From the start until the uncovering step.
		bool running = false;
		// Covering: waits for the menu's root to stop animating.
		bool starting = false;
		// The uncovering step is due; while waiting for input, the wait has begun.
		bool finishing = false;
		// Passed unchanged to the menu's hooks.
		int mode = 0;
		float startSpeed = 0.0f;
		float finishSpeed = 0.0f;
		// After covering, wait for a click, Return or Escape before uncovering.
		bool waitForInput = false;

		menu::Transition* getTransition() const { return transition; }
		// Also stops driving a transition in progress: its menu gets no finish call.
		void activate(int mode, float startSpeed, float finishSpeed, bool waitForInput);
		// The scene manager's start of an activated transition.
		void start();
		void update();

	protected:
		// Not owned: the scene manager holds and deletes it.
		menu::Transition* transition = nullptr;

		void _confirmWait();
	};
} // namespace vantor
