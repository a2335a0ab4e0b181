/*
 * Runs the manager's life cycle: the periodic update pass, suspending and resuming, the search for
 * audio files and the orderly shut-down. The manager lock guards the lists of players and buffers;
 * some methods take it themselves, others assert that the caller holds it. A pass steps the
 * players, starts asynchronous plays that have become ready, deletes managed players that have
 * ended and offers long idle buffers for unloading. It comes from the optional thread or from a
 * caller of update.
 */
#include "sonra/AudioManager.h"

#include <cassert>
#include <chrono>
#include <thread>

#include "bindra/Marshal.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "sonra/AsyncLoader.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/FLAC_Source.h"
#include "sonra/OGG_Source.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/WAV_Source.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		// dorvik::Thread hands its routine only the thread: this one knows its manager.
		class UpdateThread : public dorvik::Thread
		{
		public:
			UpdateThread(Function function, AudioManager* owner) : dorvik::Thread(function, "SONRA update"), owner(owner) {}

			AudioManager* owner;
		};
	} // namespace

	AudioManager::AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName)
	    : backendId(backendId), deviceName(deviceName), updateTime(updateTime)
	{
		// The order matters: findAudioFile tries the extensions in this order and takes the first
		// file that exists.
		extensions.add(".flac");
		extensions.add(".ogg");
		extensions.add(".wav");
		if (threaded)
		{
			// Only created here; init starts it, so no pass runs before construction is complete.
			thread = new UpdateThread(&AudioManager::_updateLoop, this);
		}
	}

	AudioManager::~AudioManager()
	{
		bindra::forgetObject(this);
		// destroy has stopped the thread; a manager deleted without it must not leave one running.
		if (thread != nullptr)
		{
			mutex.lock();
			threadRunning = false;
			mutex.unlock();
			// The lock is free again by now, because the loop must take it once more to see the
			// cleared flag.
			thread->stop();
			delete thread;
			thread = nullptr;
		}
	}

	void AudioManager::init()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		if (thread != nullptr)
		{
			dlog::write(logTag, "Starting audio update thread.");
			// The new thread first waits for the lock held here, so its first look at the flag
			// comes after init is done.
			threadRunning = true;
			thread->start();
		}
	}

	// Holds the lock for each pass and each test of the loop condition, and lets go only to sleep,
	// which is when other threads get their turn. The sleep is cut to whole milliseconds: an
	// updateTime of 0.0625 sleeps 62 ms, yet the pass advances by 0.0625.
	void AudioManager::_updateLoop(dorvik::Thread* thread)
	{
		AudioManager* self = static_cast<UpdateThread*>(thread)->owner;
		// A periodic tick by design: each pass advances by the nominal interval, not the time passed.
		const std::chrono::milliseconds sleep((int)(self->updateTime * 1000.0f));
		self->mutex.lock();
		while (self->thread != nullptr && self->threadRunning)
		{
			self->update(self->updateTime);
			self->mutex.unlock();
			std::this_thread::sleep_for(sleep);
			self->mutex.lock();
		}
		self->mutex.unlock();
	}

	void AudioManager::_assertLocked() const
	{
		assert(mutex.isHeldByCaller() && "the caller must hold the audio manager's lock");
	}

	void AudioManager::update(float timeDelta)
	{
		_assertLocked();
		// While suspended, fades, asynchronous starts and idle times all stand still.
		if (suspended)
		{
			return;
		}
		AsyncLoader::update();
		for (int i = 0; i < players.size(); ++i)
		{
			Player* player = players[i];
			player->_update(timeDelta);
			// Comes after the player's own step, so a voice started here gets its first step in
			// the next pass.
			if (player->_isReadyForAsyncStart())
			{
				player->_startAsync();
			}
		}
		// A copy, because _deleteManagedPlayer takes entries out of managedPlayers.
		const darray<Player*> managed = managedPlayers;
		for (Player* player : managed)
		{
			// A player waiting for its buffer counts as active and is kept, as is one still fading
			// out. Players paused by suspending are not mistaken for ended ones: no pass gets this
			// far until they have been played again.
			if (!player->_isReadyForAsyncStart() && !player->_isActive() && !(player->fadeSpeed < 0.0f))
			{
				_deleteManagedPlayer(player);
			}
		}
		// Read once, so that one pass measures all buffers against the same limit.
		const float unloadTime = idlePlayerUnloadTime.load();
		for (Buffer* buffer : buffers)
		{
			// Added before the comparison: with a limit of 1 and steps of 0.25, a buffer starting
			// at 0 is tried in the fourth pass.
			buffer->setIdleTime(buffer->getIdleTime() + timeDelta);
			if (buffer->getIdleTime() >= unloadTime)
			{
				buffer->tryClearMemory();
			}
		}
	}

	void AudioManager::suspendAudio()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_suspendAudio();
	}

	void AudioManager::resumeAudio()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_resumeAudio();
	}

	void AudioManager::_suspendAudio()
	{
		if (suspended)
		{
			return;
		}
		dlog::write(logTag, "Suspending SONRA.");
		for (Player* player : players)
		{
			// A negative speed is a fade-out; the paused flag then tells a fading pause from a
			// fading stop.
			if (player->fadeSpeed < 0.0f)
			{
				// A fade-out ends now; neither kind is remembered.
				if (player->paused)
				{
					player->pause(0.0f);
				}
				else
				{
					player->stop(0.0f);
				}
			}
			else if (player->_isActive())
			{
				player->pause(0.0f);
				// Also lists players still waiting for an asynchronous start; on resuming they are
				// started with play like the others.
				suspendedPlayers.add(player);
			}
		}
		_suspendSystem();
		suspended = true;
	}

	void AudioManager::_resumeAudio()
	{
		if (!suspended)
		{
			return;
		}
		dlog::write(logTag, "Resuming SONRA.");
		suspended = false;
		_resumeSystem();
		// The copy keeps this walk valid whatever play does to suspendedPlayers.
		const darray<Player*> waiting = suspendedPlayers;
		for (Player* player : waiting)
		{
			// A paused player keeps its own flag anyway; one started while suspended keeps the flag
			// it was started with instead of losing it.
			player->play(0.0f, player->looping);
		}
		suspendedPlayers.clear();
	}

	void AudioManager::clearMemory()
	{
		_assertLocked();
		int count = 0;
		for (Buffer* buffer : buffers)
		{
			if (buffer->tryClearMemory())
			{
				++count;
			}
		}
		dlog::debugf(logTag, "Found %d buffers for memory clearing.", count);
	}

	float AudioManager::getGlobalGain()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return globalGain;
	}

	void AudioManager::setGlobalGain(float value)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		globalGain = value;
		for (Player* player : players)
		{
			player->_systemUpdateGain();
		}
	}

	// Tries the name as given, then with each extension added, then with its own extension
	// replaced. A missing "theme.mp3" is looked for as "theme.mp3.flac" and so on before
	// "theme.flac". An empty result means that nothing was found.
	dstr AudioManager::findAudioFile(const dstr& name)
	{
		if (dorvik::Resource::exists(name))
		{
			return dorvik::Dir::normalize(name);
		}
		for (const dstr& extension : extensions)
		{
			const dstr candidate = dorvik::Dir::normalize(name + extension);
			if (dorvik::Resource::exists(candidate))
			{
				return candidate;
			}
		}
		if (dorvik::File::extensionOf(name) != "")
		{
			const dstr base = dorvik::File::withoutExtension(name);
			for (const dstr& extension : extensions)
			{
				const dstr candidate = dorvik::Dir::normalize(base + extension);
				if (dorvik::Resource::exists(candidate))
				{
					return candidate;
				}
			}
		}
		return "";
	}

	// The format alone decides, not the file name; any other format gets the base Source, which
	// yields no data.
	Source* AudioManager::_createSource(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode, Format format)
	{
		if (format == Format::FLAC)
		{
			return new FLAC_Source(filename, sourceMode, bufferMode);
		}
		if (format == Format::OGG)
		{
			return new OGG_Source(filename, sourceMode, bufferMode);
		}
		if (format == Format::WAV)
		{
			return new WAV_Source(filename, sourceMode, bufferMode);
		}
		return new Source(filename, sourceMode, bufferMode);
	}

	void AudioManager::_convertStream(Source* /*source*/, dorvik::Stream& /*stream*/) {}

	void AudioManager::_addBuffer(Buffer* buffer)
	{
		buffers.add(buffer);
	}

	void AudioManager::_removeBuffer(Buffer* buffer)
	{
		// Makes removing a buffer that is not listed do nothing.
		if (buffers.has(buffer))
		{
			buffers.remove(buffer);
		}
	}

	// The order follows the pointers: the update thread ends first, then players go before the
	// sounds they refer to, and sounds before their categories.
	void AudioManager::_shutdown()
	{
		mutex.lock();
		if (threadRunning)
		{
			dlog::write(logTag, "Stopping audio update thread.");
			threadRunning = false;
			// The thread finishes its pass and needs the lock for it.
			mutex.unlock();
			thread->stop();
			mutex.lock();
		}
		// Also reached with a thread that init never started, or with none, where deleting null
		// does nothing. The null then tells the destructor that no thread is left to stop.
		delete thread;
		thread = nullptr;
		update(0.0f);
		for (Player* player : players)
		{
			player->stop(0.0f);
			delete player;
		}
		players.clear();
		managedPlayers.clear();
		// Decoders may still work on the sounds' buffers: nothing queued may outlive them.
		AsyncLoader::shutdown();
		for (auto& [soundName, sound] : sounds)
		{
			delete sound;
		}
		sounds.clear();
		for (auto& [categoryName, category] : categories)
		{
			delete category;
		}
		categories.clear();
		mutex.unlock();
	}
} // namespace sonra
