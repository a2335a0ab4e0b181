#pragma once

namespace vantor
{
	namespace menu
	{
		class Transition;
	}

	// Runs the screen transition between two scenes with the transition menu.
	class TransitionManager
	{
	public:
		explicit TransitionManager(menu::Transition* transition);
		virtual ~TransitionManager() = default;

		// The next scene switch starts a transition.
		bool activated = false;
		bool running = false;
		bool starting = false;
		bool finishing = false;
		// A running transition that waits for input lets contexts take it.
		bool waitingForInput = false;
		int mode = 0;
		float startSpeed = 1.0f;

		menu::Transition* getTransition() const { return transition; }
		virtual void update();

	protected:
		menu::Transition* transition = nullptr;
	};
} // namespace vantor
