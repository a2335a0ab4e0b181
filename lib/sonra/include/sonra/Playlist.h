#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace sonra
{
	class Player;

	// Background music: one manual player per track, played one after another for ever, only-once
	// tracks in the first pass only, optionally shuffled. Main thread only; every operation takes
	// the manager lock itself where it touches a player, so none may be called with it held.
	class Playlist
	{
	public:
		Playlist();
		// Clears the tracks; must run before sonra::destroy.
		~Playlist();
		Playlist(const Playlist&) = delete;
		Playlist& operator=(const Playlist&) = delete;

		// Applied to the current track by _applyGain; owners write them, then call it.
		float gain = 1.0f;
		float pitch = 1.0f;
		// After the last track the first comes again.
		bool repeatAll = true;

		// Throws when the sound does not exist; the playlist is then unchanged.
		void addSound(const dstr& soundName, bool onlyOnce);
		void play(float fadeTime = 0.0f);
		void stop(float fadeTime = 0.0f);
		void pause(float fadeTime = 0.0f);
		// Disabling leaves the current track sounding, but nothing follows it until enabled again.
		void setEnabled(bool value);
		// Once per frame: starts the next track when the current one has ended (or fades out).
		void update();
		// A random order of a stopped playlist; the current track stays current.
		void shuffle();
		void _applyGain();
		// Stops and deletes every track.
		void clear();

		bool isEnabled() const { return enabled; }
		bool isPlaying() const { return playing; }
		bool isFirstPass() const { return firstPass; }
		int getIndex() const { return index; }
		// -1 for none.
		void setIndex(int value) { index = value; }
		const darray<Player*>& getPlayers() const { return players; }
		const darray<Player*>& getOnlyOncePlayers() const { return onlyOncePlayers; }
		// Null when there is none.
		Player* getCurrentPlayer() const;
		// The tracks' sound names, in track order.
		darray<dstr> getPlayerNames() const;

	protected:
		bool enabled = true;
		bool playing = false;
		bool firstPass = true;
		int index = -1;
		darray<Player*> players;
		darray<Player*> onlyOncePlayers;

		// A single track repeats as one looping voice.
		bool _loopsAlone() const;
	};
} // namespace sonra
