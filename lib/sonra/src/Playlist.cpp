/*
 * Plays a list of players one after another and, if repeatAll is set, starts over at the end.
 * play() starts the track at index; from then on update() has to be called regularly, since it
 * polls the current player and moves on when that has ended. playing records that the list was
 * started, enabled whether it may start tracks, and firstPass whether only-once tracks still take
 * part. Players are made and destroyed through the global manager.
 */
#include "sonra/Playlist.h"

#include <algorithm>

#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "sonra/AudioManager.h"
#include "sonra/Player.h"
#include "sonra/sonra.h"

namespace sonra
{
	Playlist::Playlist() = default;

	Playlist::~Playlist()
	{
		clear();
	}

	Player* Playlist::getCurrentPlayer() const
	{
		return index >= 0 && index < players.size() ? players.at(index) : nullptr;
	}

	darray<dstr> Playlist::getPlayerNames() const
	{
		darray<dstr> names;
		for (Player* player : players)
		{
			names.add(player->getName());
		}
		return names;
	}

	bool Playlist::_loopsAlone() const
	{
		// A lone repeating track is started as looping in the player itself, rather than being
		// restarted by update().
		return players.size() == 1 && repeatAll;
	}

	void Playlist::addSound(const dstr& soundName, bool onlyOnce)
	{
		Player* player = nullptr;
		{
			dorvik::Mutex::ScopeLock lock(&manager->getMutex());
			player = manager->createPlayer(soundName);
		}
		players.add(player);
		if (onlyOnce)
		{
			onlyOncePlayers.add(player);
		}
		index = std::max(index, 0);
	}

	void Playlist::play(float fadeTime)
	{
		if (players.size() == 0 || playing)
		{
			return;
		}
		firstPass = true;
		bool allOnlyOnce = true;
		for (Player* player : players)
		{
			allOnlyOnce = allOnlyOnce && onlyOncePlayers.has(player);
		}
		if (allOnlyOnce)
		{
			dstr names;
			for (const dstr& name : getPlayerNames())
			{
				names += (names.empty() ? "" : ",") + name;
			}
			dlog::warnf(logTag, "Playlist '%s' has all players set as only-once. It's safer to disable repeatAll in the playlist.",
			            names.c_str());
		}
		if (index < 0 || index >= players.size())
		{
			index = 0;
		}
		// Set even while disabled, so that setEnabled(true) can start the track later.
		playing = true;
		if (enabled)
		{
			_applyGain();
			players[index]->playLocked(fadeTime, _loopsAlone());
		}
	}

	void Playlist::stop(float fadeTime)
	{
		if (!playing)
		{
			return;
		}
		if (Player* current = getCurrentPlayer())
		{
			dorvik::Mutex::ScopeLock lock(&manager->getMutex());
			current->stop(fadeTime);
		}
		playing = false;
	}

	void Playlist::pause(float fadeTime)
	{
		if (!playing)
		{
			return;
		}
		if (Player* current = getCurrentPlayer())
		{
			dorvik::Mutex::ScopeLock lock(&manager->getMutex());
			current->pause(fadeTime);
		}
		playing = false;
	}

	void Playlist::setEnabled(bool value)
	{
		if (value == enabled)
		{
			return;
		}
		enabled = value;
		if (enabled && playing)
		{
			if (Player* current = getCurrentPlayer())
			{
				current->playLocked(0.0f, _loopsAlone());
				_applyGain();
			}
		}
	}

	void Playlist::update()
	{
		if (!enabled || players.size() == 0 || !playing || index < 0)
		{
			return;
		}
		// A track fading out counts as ended: the next one starts at once.
		if (players[index]->isPlaying())
		{
			_applyGain();
			return;
		}
		const int count = players.size();
		if (index == count - 1)
		{
			firstPass = false;
			if (!repeatAll)
			{
				playing = false;
				return;
			}
		}
		index = (index + 1) % count;
		if (!firstPass)
		{
			// Later passes step over only-once tracks. With three tracks of which 0 and 1 are
			// only-once, index wraps from 2 to 0, two steps are skipped and track 2 plays again.
			// If all three are, skipped reaches 3 and the list stops instead of circling for ever.
			int skipped = 0;
			while (skipped < count && onlyOncePlayers.has(players[index]))
			{
				index = (index + 1) % count;
				++skipped;
			}
			if (skipped == count)
			{
				playing = false;
				_applyGain();
				return;
			}
		}
		// With one track this point is reached only when repeatAll is set, so count == 1 gives the
		// same answer as _loopsAlone().
		players[index]->playLocked(0.0f, count == 1);
		_applyGain();
	}

	void Playlist::shuffle()
	{
		if (playing || players.size() < 2)
		{
			return;
		}
		Player* current = getCurrentPlayer();
		for (int i = 1; i < players.size(); ++i)
		{
			const int other = dorvik::rand() % (i + 1);
			Player* swapped = players[i];
			players[i] = players[other];
			players[other] = swapped;
		}
		if (current != nullptr)
		{
			// index follows the player it pointed to, so the next play() starts the same track as
			// before the shuffle.
			index = players.indexOf(current);
		}
	}

	void Playlist::_applyGain()
	{
		if (!enabled || players.size() == 0 || index < 0)
		{
			return;
		}
		Player* current = players[index];
		current->setGain(gain);
		current->setPitch(pitch);
	}

	void Playlist::clear()
	{
		// After sonra::destroy the manager has deleted the players already.
		if (manager != nullptr)
		{
			// Has to come before the loop, as it still uses the current player.
			stop(0.0f);
			for (Player* player : players)
			{
				manager->destroyPlayer(player);
			}
		}
		players.clear();
		onlyOncePlayers.clear();
		index = -1;
		playing = false;
	}
} // namespace sonra
