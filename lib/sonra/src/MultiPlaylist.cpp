/*
 * Owns a group of playlists and stops, resets or queries them together.
 */
#include "sonra/MultiPlaylist.h"

#include "dorvik/Exception.h"
#include "sonra/Playlist.h"

namespace sonra
{
	MultiPlaylist::~MultiPlaylist()
	{
		clearRegistry();
	}

	void MultiPlaylist::registerPlaylist(Playlist* playlist)
	{
		// A playlist listed twice would be deleted twice in clearRegistry.
		if (playlists.has(playlist))
		{
			throw dorvik::_Exception("Playlist was already registered!", "MultiPlaylist", 82);
		}
		playlists.add(playlist);
	}

	void MultiPlaylist::clearRegistry()
	{
		// All playlists are stopped before the first is deleted.
		for (Playlist* playlist : playlists)
		{
			playlist->stop(0.0f);
		}
		for (Playlist* playlist : playlists)
		{
			delete playlist;
		}
		playlists.clear();
	}

	void MultiPlaylist::reset()
	{
		for (Playlist* playlist : playlists)
		{
			playlist->stop(0.0f);
			// Enabled playlists go back to their first entry; the others get -1.
			playlist->setIndex(playlist->isEnabled() ? 0 : -1);
		}
	}

	bool MultiPlaylist::isAllEnabled() const
	{
		for (Playlist* playlist : playlists)
		{
			if (!playlist->isEnabled())
			{
				return false;
			}
		}
		// An empty registry counts as all enabled, and likewise as all playing.
		return true;
	}

	bool MultiPlaylist::isAllPlaying() const
	{
		for (Playlist* playlist : playlists)
		{
			if (!playlist->isPlaying())
			{
				return false;
			}
		}
		return true;
	}
} // namespace sonra
