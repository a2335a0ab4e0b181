#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "vessa/Key.h"

namespace vantor
{
	// The input recorder: the key states the framework queries once per frame.
	class Input
	{
	public:
		virtual ~Input() = default;

		// Keys whose pressed and triggered states are tracked.
		void registerKey(const vessa::Key& key);
		const darray<vessa::Key>& getKeys() const { return keys; }
		bool isKeyPressed(const vessa::Key& key) const;
		// Went down since the previous frame.
		bool isKeyTriggered(const vessa::Key& key) const;

		// Keys that click a context's confirm and cancel buttons, in the order they are tried.
		darray<vessa::Key> confirmKeys;
		darray<vessa::Key> cancelKeys;
		// The mouse went up in this frame.
		bool isMouseReleased() const { return mouseReleased; }
		void onMouseUp(const vessa::Key& key);

		// Records a key going down or up; the next update turns it into states.
		void onKeyDown(const vessa::Key& key);
		void onKeyUp(const vessa::Key& key);

		// Turns the recorded events into this frame's states.
		virtual void update();
		// Forgets the recorded events.
		virtual void resetInput();
		// Forgets the states.
		virtual void resetState();

	protected:
		darray<vessa::Key> keys;
		dmap<vessa::Key, bool> down;
		dmap<vessa::Key, bool> pressed;
		dmap<vessa::Key, bool> triggered;
		darray<vessa::Key> wentDown;
		bool mouseWentUp = false;
		bool mouseReleased = false;
	};
} // namespace vantor
