#pragma once

#include "vantor/Context.h"

namespace vantor::scene
{
	// Base of the scenes the scene manager switches between: the flags its switch logic reads and the
	// scene's music.
	class Base : public Context
	{
	public:
		explicit Base(const dstr& name = "", const dstr& playlistName = "");

		dstr getLuaClassName() const override { return "vantor.scene.Base"; }
		dstr getLuaMetatableName() const override { return "vantor.scene.Base.__class_metatable"; }

		// The scene manager treats the scene as running only while this is set.
		bool running = false;
		// A pending switch away from the scene proceeds once this is set.
		bool finished = false;
		dstr playlist_name;
		bool shuffle_playlist = true;
		// Read when a switch begins: the music stops if the two scenes' playlist names differ.
		bool stop_playlist_on_enter = true;
		bool stop_playlist_on_leave = true;

		// A new scene of the same class; the scene manager's restart.
		virtual Base* recreate() = 0;
		// Plays playlist_name through the scene manager when there is one.
		virtual void playPlaylist();
		void setup() override;
		void finish() override;
	};
} // namespace vantor::scene
