#pragma once

#include "dorvik/Array.h"

namespace sonra
{
	class Playlist;

	// Playlists started, stopped and enabled together (music and ambience); owns them.
	class MultiPlaylist
	{
	public:
		MultiPlaylist() = default;
		~MultiPlaylist();
		MultiPlaylist(const MultiPlaylist&) = delete;
		MultiPlaylist& operator=(const MultiPlaylist&) = delete;

		// Takes ownership; a playlist already registered throws "Playlist was already registered!".
		void registerPlaylist(Playlist* playlist);
		// Stops and deletes every playlist.
		void clearRegistry();
		// Every playlist stopped, back on its first track (none when disabled).
		void reset();
		// True for an empty list.
		bool isAllEnabled() const;
		bool isAllPlaying() const;
		const darray<Playlist*>& getPlaylists() const { return playlists; }

	protected:
		darray<Playlist*> playlists;
	};
} // namespace sonra
