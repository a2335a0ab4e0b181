#pragma once

#include <atomic>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Stream.h"
#include "dorvik/String.h"
#include "dorvik/Thread.h"
#include "sonra/Enumerations.h"
#include "sonra/OwnedMutex.h"

namespace sonra
{
	class Buffer;
	class Category;
	class Player;
	class Sound;
	class Source;

	// Owns every category, sound, player and buffer, runs the update pass (fades, streaming, idle
	// unloading), on its own thread when threaded, and serialises all access through one lock.
	// Back-ends derive from it and make their own players. Lock order: manager, player, buffer,
	// loader queue. Operations documented "caller holds the lock" assert it in debug builds; the
	// others take the lock themselves and must not be called with it held.
	class AudioManager
	{
		friend class Player;
		friend void destroy();

	public:
		AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName);
		virtual ~AudioManager();
		AudioManager(const AudioManager&) = delete;
		AudioManager& operator=(const AudioManager&) = delete;

		// Starts the update thread when there is one.
		virtual void init();
		// The existing file for a name: as given, else with ".flac", ".ogg" or ".wav" appended,
		// else with its extension replaced by them; "" when none exists.
		virtual dstr findAudioFile(const dstr& name);
		// The update pass; caller holds the lock.
		virtual void update(float timeDelta);

		const dstr& getName() const { return name; }
		void* getBackendId() const { return backendId; }
		int getSamplingRate() const { return samplingRate; }
		int getChannels() const { return channels; }
		int getBitsPerSample() const { return bitsPerSample; }
		bool isEnabled() const { return enabled; }
		bool isSuspended() const { return suspended; }
		const dstr& getDeviceName() const { return deviceName; }
		float getUpdateTime() const { return updateTime; }
		bool isThreaded() const { return thread != nullptr; }
		float getIdlePlayerUnloadTime() const { return idlePlayerUnloadTime.load(); }
		// Written without the lock by scripts; read by the update pass.
		void setIdlePlayerUnloadTime(float value) { idlePlayerUnloadTime.store(value); }
		OwnedMutex& getMutex() { return mutex; }

		// Caller holds the lock for these views.
		const dmap<dstr, Category*>& getCategories() const { return categories; }
		const dmap<dstr, Sound*>& getSounds() const { return sounds; }
		const darray<Player*>& getPlayers() const { return players; }
		const darray<Player*>& getManagedPlayers() const { return managedPlayers; }
		const darray<Player*>& getSuspendedPlayers() const { return suspendedPlayers; }
		const darray<Buffer*>& getBuffers() const { return buffers; }

		void suspendAudio();
		void resumeAudio();
		// Caller holds the lock: releases the data of every idle Managed buffer now.
		void clearMemory();
		float getGlobalGain();
		// Stored unclamped; every player's volume is applied again.
		void setGlobalGain(float value);
		// Without the lock, for back-ends computing a volume under it.
		float _getGlobalGain() const { return globalGain; }

		// Categories and sounds.
		Category* createCategory(const dstr& name, BufferMode bufferMode, SourceMode sourceMode);
		Category* getCategory(const dstr& name);
		bool hasCategory(const dstr& name);
		// Caller holds the lock. Null for an unknown extension or a name already taken.
		virtual Sound* createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix);
		Sound* getSound(const dstr& name);
		bool hasSound(const dstr& name);
		void destroySound(Sound* sound);
		// Throws, naming them, when some of the sounds still have players the manager does not own.
		void destroySoundsWithPrefix(const dstr& prefix);
		// One category per sub-folder of path, named after it.
		darray<dstr> createSoundsFromPath(const dstr& path, const dstr& prefix);
		darray<dstr> createSoundsFromPath(const dstr& path, const dstr& categoryName, const dstr& prefix);

		// Players. Those made by play and playAsync belong to the manager and end with their sound.
		Player* createPlayer(const dstr& soundName);
		void destroyPlayer(Player* player);
		void play(const dstr& soundName, float fadeTime = 0.0f, bool looping = false, float gain = 1.0f);
		void playAsync(const dstr& soundName, float fadeTime = 0.0f, bool looping = false, float gain = 1.0f);
		void stop(const dstr& soundName, float fadeTime = 0.0f);
		void stopFirst(const dstr& soundName, float fadeTime = 0.0f);
		void stopAll(float fadeTime = 0.0f);
		void stopCategory(const dstr& categoryName, float fadeTime = 0.0f);
		bool isAnyPlaying(const dstr& soundName);
		bool isAnyFading(const dstr& soundName);
		bool isAnyFadingIn(const dstr& soundName);
		bool isAnyFadingOut(const dstr& soundName);

		// Back-end operations and the buffer list; caller holds the lock.
		virtual Player* _createSystemPlayer(Sound* sound) = 0;
		virtual Source* _createSource(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode, Format format);
		// After a source's data was decoded into a buffer's stream; may run on a decoder thread.
		virtual void _convertStream(Source* source, dorvik::Stream& stream);
		void _addBuffer(Buffer* buffer);
		void _removeBuffer(Buffer* buffer);
		// Debug builds: stops when the calling thread does not hold the lock.
		void _assertLocked() const;

	protected:
		dstr name;
		void* backendId = nullptr;
		int samplingRate = 44100;
		int channels = 2;
		int bitsPerSample = 16;
		bool enabled = false;
		bool suspended = false;
		std::atomic<float> idlePlayerUnloadTime{60.0f};
		dstr deviceName;
		float updateTime = 0.01f;
		float globalGain = 1.0f;
		dmap<dstr, Category*> categories;
		darray<Player*> players;
		darray<Player*> managedPlayers;
		darray<Player*> suspendedPlayers;
		dmap<dstr, Sound*> sounds;
		darray<Buffer*> buffers;
		darray<dstr> extensions;
		dorvik::Thread* thread = nullptr;
		bool threadRunning = false;
		OwnedMutex mutex;

		virtual void _suspendAudio();
		virtual void _resumeAudio();
		virtual void _suspendSystem() {}
		virtual void _resumeSystem() {}

		// createSound's steps; the silent back-end takes sounds of any extension.
		Sound* _createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix, bool knownFormatOnly);
		// Removed from the managed players, stopped at once, removed from the players and deleted.
		void _deleteManagedPlayer(Player* player);
		// destroy's steps before the manager is deleted: thread, players, loader, sounds, categories.
		void _shutdown();
		static void _updateLoop(dorvik::Thread* thread);
	};
} // namespace sonra
