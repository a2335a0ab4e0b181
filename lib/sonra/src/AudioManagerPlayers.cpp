// The manager's operations on players.
#include <algorithm>

#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"

namespace sonra
{
	namespace detail
	{
		[[noreturn]] void throwAt(int line, const dstr& text);
	}

	// Throws for an unknown sound before anything is made, so the lists stay as they were. The new
	// player is not managed: unless the caller adds it to managedPlayers, update never deletes it.
	Player* AudioManager::createPlayer(const dstr& soundName)
	{
		_assertLocked();
		if (!sounds.hasKey(soundName))
		{
			detail::throwAt(534, "Audio Manager: Sound '" + soundName + "' does not exist!");
		}
		Player* player = _createSystemPlayer(sounds[soundName]);
		players.add(player);
		return player;
	}

	// Takes the lock itself, unlike createPlayer. The player leaves both lists before it is
	// deleted, so no later pass can reach it.
	void AudioManager::destroyPlayer(Player* player)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		player->stop(0.0f);
		players.removeAll(player);
		managedPlayers.removeAll(player);
		delete player;
	}

	// Caller holds the lock. Changes both player lists, so a loop over either must walk a copy or
	// end right after the call.
	void AudioManager::_deleteManagedPlayer(Player* player)
	{
		managedPlayers.removeAll(player);
		player->stop(0.0f);
		players.removeAll(player);
		delete player;
	}

	// The player belongs to the manager, and update deletes it once it has ended. While suspended
	// the request is dropped, not kept for later.
	void AudioManager::play(const dstr& soundName, float fadeTime, bool looping, float gain)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		if (suspended)
		{
			return;
		}
		Player* player = createPlayer(soundName);
		managedPlayers.add(player);
		// Clamped, so 1.5 becomes 1, and passed to the voice before play starts it.
		player->gain = std::clamp(gain, 0.0f, 1.0f);
		player->_systemUpdateGain();
		player->play(fadeTime, looping);
	}

	void AudioManager::playAsync(const dstr& soundName, float fadeTime, bool looping, float gain)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		if (suspended)
		{
			return;
		}
		Player* player = createPlayer(soundName);
		managedPlayers.add(player);
		player->gain = std::clamp(gain, 0.0f, 1.0f);
		player->_systemUpdateGain();
		player->playAsync(fadeTime, looping);
	}

	// Reaches managed players only; those a caller got from createPlayer play on.
	void AudioManager::stop(const dstr& soundName, float fadeTime)
	{
		_assertLocked();
		const darray<Player*> managed = managedPlayers;
		for (Player* player : managed)
		{
			if (player->getSound()->getName() != soundName)
			{
				continue;
			}
			if (fadeTime != 0.0f)
			{
				// A fading player stays listed until update finds the fade over and deletes it.
				player->stop(fadeTime);
			}
			else
			{
				_deleteManagedPlayer(player);
			}
		}
	}

	void AudioManager::stopFirst(const dstr& soundName, float fadeTime)
	{
		_assertLocked();
		for (Player* player : managedPlayers)
		{
			if (player->getSound()->getName() == soundName)
			{
				if (fadeTime <= 0.0f)
				{
					// Changes the list being walked, which is fine only because the method returns
					// straight afterwards.
					_deleteManagedPlayer(player);
				}
				else
				{
					player->stop(fadeTime);
				}
				return;
			}
		}
	}

	void AudioManager::stopAll(float fadeTime)
	{
		_assertLocked();
		if (fadeTime <= 0.0f)
		{
			// Managed players are deleted first, so the loop below meets only those that callers
			// own, which are stopped but kept.
			const darray<Player*> managed = managedPlayers;
			for (Player* player : managed)
			{
				_deleteManagedPlayer(player);
			}
		}
		for (Player* player : players)
		{
			player->stop(fadeTime);
		}
	}

	void AudioManager::stopCategory(const dstr& categoryName, float fadeTime)
	{
		_assertLocked();
		Category* category = getCategory(categoryName);
		// A negative time becomes 0 and so takes the path that deletes at once.
		fadeTime = std::max(fadeTime, 0.0f);
		if (fadeTime == 0.0f)
		{
			const darray<Player*> managed = managedPlayers;
			for (Player* player : managed)
			{
				if (player->getCategory() == category)
				{
					_deleteManagedPlayer(player);
				}
			}
		}
		for (Player* player : players)
		{
			if (player->getCategory() == category)
			{
				player->stop(fadeTime);
			}
		}
	}

	// A player still waiting for its asynchronous start counts as playing too.
	bool AudioManager::isAnyPlaying(const dstr& soundName)
	{
		_assertLocked();
		return std::any_of(managedPlayers.begin(), managedPlayers.end(),
		                   [&soundName](Player* player) { return player->getSound()->getName() == soundName && player->_isActive(); });
	}

	// The sign of fadeSpeed gives the direction: positive fades in, negative fades out, and 0
	// means no fade.
	bool AudioManager::isAnyFading(const dstr& soundName)
	{
		_assertLocked();
		return std::any_of(managedPlayers.begin(), managedPlayers.end(),
		                   [&soundName](Player* player)
		                   { return player->getSound()->getName() == soundName && player->fadeSpeed != 0.0f; });
	}

	bool AudioManager::isAnyFadingIn(const dstr& soundName)
	{
		_assertLocked();
		return std::any_of(managedPlayers.begin(), managedPlayers.end(),
		                   [&soundName](Player* player) { return player->getSound()->getName() == soundName && player->fadeSpeed > 0.0f; });
	}

	bool AudioManager::isAnyFadingOut(const dstr& soundName)
	{
		_assertLocked();
		return std::any_of(managedPlayers.begin(), managedPlayers.end(),
		                   [&soundName](Player* player) { return player->getSound()->getName() == soundName && player->fadeSpeed < 0.0f; });
	}
} // namespace sonra
