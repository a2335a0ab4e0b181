// The manager's operations on categories and sounds.
#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace detail
	{
		// The manager's failures carry fixed positions in the unit "AudioManager".
		[[noreturn]] void throwAt(int line, const dstr& text)
		{
			// The caller passes the position, so the exception reports that number rather than the
			// place of this throw.
			throw dorvik::_Exception(text, "AudioManager", line);
		}
	} // namespace detail

	Category* AudioManager::createCategory(const dstr& name, BufferMode bufferMode, SourceMode sourceMode)
	{
		// The lookup and the insertion share one lock, so two threads asking for the same new name
		// get the same category.
		dorvik::Mutex::ScopeLock lock(&mutex);
		// An existing category is returned with the modes it was created with; the modes passed in
		// count only for a new name.
		if (categories.hasKey(name))
		{
			return categories[name];
		}
		Category* category = new Category(name, bufferMode, sourceMode);
		categories[name] = category;
		return category;
	}

	Category* AudioManager::getCategory(const dstr& name)
	{
		_assertLocked();
		if (!categories.hasKey(name))
		{
			detail::throwAt(348, "Audio Manager: Category '" + name + "' does not exist!");
		}
		return categories[name];
	}

	bool AudioManager::hasCategory(const dstr& name)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return categories.hasKey(name);
	}

	Sound* AudioManager::createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix)
	{
		return _createSound(filename, categoryName, prefix, true);
	}

	Sound* AudioManager::_createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix, bool knownFormatOnly)
	{
		_assertLocked();
		// Runs before the format check, so an unknown category throws even for a file that would
		// be refused below.
		Category* category = getCategory(categoryName);
		// Refused before the buffer exists: a duplicate must neither decode nor queue a decode.
		const dstr name = prefix + dorvik::File::withoutExtension(dorvik::Dir::baseName(filename));
		// Folder and extension are not part of the name: with the prefix "ui_", both "a/click.wav"
		// and "b/click.ogg" become "ui_click", and the second one gets nullptr.
		if ((knownFormatOnly && Format::fromFilename(filename) == Format::Unknown) || sounds.hasKey(name))
		{
			return nullptr;
		}
		Sound* sound = new Sound(filename, category, name);
		sounds[name] = sound;
		return sound;
	}

	Sound* AudioManager::getSound(const dstr& name)
	{
		_assertLocked();
		if (!sounds.hasKey(name))
		{
			detail::throwAt(393, "Audio Manager: Sound '" + name + "' does not exist!");
		}
		return sounds[name];
	}

	bool AudioManager::hasSound(const dstr& name)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return sounds.hasKey(name);
	}

	void AudioManager::destroySound(Sound* sound)
	{
		_assertLocked();
		// Searched by pointer, so a sound that is not registered leaves the map alone.
		for (auto it = sounds.begin(); it != sounds.end(); ++it)
		{
			if (it->second == sound)
			{
				dlog::write(logTag, "Destroying sound: " + sound->getName());
				delete sound;
				sounds.erase(it);
				// Erasing ends the iterator's validity, so the loop must not go on from here.
				return;
			}
		}
	}

	void AudioManager::destroySoundsWithPrefix(const dstr& prefix)
	{
		_assertLocked();
		dlog::write(logTag, "Destroying sounds with prefix: " + prefix);
		// Matches are collected first because the second loop removes entries from the map being
		// searched here.
		darray<Sound*> matching;
		for (auto& [soundName, sound] : sounds)
		{
			if (soundName.compare(0, prefix.size(), prefix) == 0)
			{
				matching.add(sound);
			}
		}
		darray<dstr> kept;
		for (Sound* sound : matching)
		{
			// Iterates over a copy, so deleting a player cannot disturb the loop.
			const darray<Player*> managed = managedPlayers;
			for (Player* player : managed)
			{
				if (player->getSound() == sound)
				{
					_deleteManagedPlayer(player);
				}
			}
			bool used = false;
			// Players still listed here point at the sound, so it has to outlive them.
			for (Player* player : players)
			{
				used = used || player->getSound() == sound;
			}
			if (used)
			{
				kept.add(sound->getName());
				continue;
			}
			// The entry goes first, since its key is read from the sound.
			sounds.removeKey(sound->getName());
			delete sound;
		}
		// Thrown only after the loop: the matches that were free are already destroyed when the
		// exception leaves.
		if (kept.size() > 0)
		{
			dstr names;
			for (const dstr& each : kept)
			{
				names += (names.empty() ? "" : ", ") + each;
			}
			detail::throwAt(479, "Audio Manager: Following sounds cannot be destroyed (there are one or more manually created players that "
			                     "haven't been destroyed): " +
			                         names);
		}
	}

	darray<dstr> AudioManager::createSoundsFromPath(const dstr& path, const dstr& prefix)
	{
		darray<dstr> result;
		for (const dstr& folder : dorvik::ResourceDir::directories(path, true))
		{
			// The folder's own name becomes the category, so files under "sounds/music" land in
			// "music".
			result.add(createSoundsFromPath(folder, dorvik::Dir::baseName(folder), prefix));
		}
		return result;
	}

	darray<dstr> AudioManager::createSoundsFromPath(const dstr& path, const dstr& categoryName, const dstr& prefix)
	{
		createCategory(categoryName, BufferMode::Full, SourceMode::Disk);
		// Held over the whole loop because createSound expects the caller to have the manager's
		// lock.
		dorvik::Mutex::ScopeLock lock(&mutex);
		darray<dstr> result;
		for (const dstr& file : dorvik::ResourceDir::files(path, true))
		{
			Sound* sound = createSound(file, categoryName, prefix);
			// Refused files are skipped, so the result names only the sounds created by this call.
			if (sound != nullptr)
			{
				result.add(sound->getName());
			}
		}
		return result;
	}
} // namespace sonra
