#pragma once

#include <cstdint>

#include "bindra/Marshal.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace ludra
{
	// Root of the game state chain: what a saved game holds, with a guarded set-up, start, finish and resume.
	class GameState : public strova::Serializable, public bindra::Class
	{
	public:
		bool loaded = false;
		bool running = false;
		bool finished = false;
		// Seconds of play; subclasses add their frame time while running.
		double time = 0.0;
		bool tutorialActive = false;
		int32_t tutorialStepIndex = 0;

		GameState();
		// The object's identity is what the application and scripts hold on to; it is never copied.
		GameState(const GameState&) = delete;
		GameState& operator=(const GameState&) = delete;
		// Warns when the state is still set up, unless a read of a saved game made it; it does not clear.
		~GameState() override;

		// While one lives on this thread, the game states made belong to a read of a saved game: one that a failed
		// read deletes half filled (its flags read, never set up) does not warn.
		class ReadScope
		{
		public:
			ReadScope();
			~ReadScope();
			ReadScope(const ReadScope&) = delete;
			ReadScope& operator=(const ReadScope&) = delete;
		};
		// The state read becomes the application's own: from now on it is deleted as one.
		void _adoptRead();

		dstr getClassName() const override;
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		// Runs _update only while running and not finished.
		virtual void update();
		virtual void refresh();

		void setup();
		void start();
		void finish();
		void resume();
		// "mm:ss" (minutes not wrapped) or "hh:mm:ss" of the whole seconds of time.
		dstr getTimeString(bool showHours) const;

		// Makes this object hold the saved state of other, an object of the same most derived class that is deleted
		// right after: swaps every saved member (and whatever else should follow the saved data) with other's.
		// A subclass with saved members of its own overrides it, calls its base first, then swaps its own members.
		virtual void _swapData(GameState& other);
		// Clears every flag, the time and the tutorial fields; scripts call it directly, without the guards.
		virtual void _clear();

		// Registers the script class "ludra.GameState".
		static void _registerLuaMethods();

	protected:
		virtual void _setup();
		virtual void _start();
		virtual void _finish();
		virtual void _resume();
		virtual void _update() = 0;

	private:
		bool madeByRead = false;
	};

	// The application's game state (not owned); a loaded saved game is swapped into this same object.
	extern GameState* gameState;
} // namespace ludra
