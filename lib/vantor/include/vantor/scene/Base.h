#pragma once

#include "vantor/Context.h"

namespace vantor::scene
{
	// Base of the scenes the scene manager switches between.
	class Base : public Context
	{
	public:
		explicit Base(const dstr& name = "");

		bool running = false;
		bool finished = false;
		dstr playlist_name;
		bool stop_playlist_on_enter = false;
		bool stop_playlist_on_leave = false;

		// A new scene of the same class; the scene manager's restart.
		virtual Base* recreate() = 0;
		// Starts the scene's playlist group when it has one.
		virtual void playPlaylist();
		void setup() override;
		virtual void finish();
	};
} // namespace vantor::scene
