/*
 * Holds the audio data of one sound and moves it between unloaded, queued and loaded. prepare
 * decodes on the calling thread, while prepareAsync hands the buffer to AsyncLoader; there
 * _openForDecoding opens the source that _decodeAsync then reads. A prepare that meets a queued
 * decode waits on asyncDone until the flags settle. Streamed buffers skip the full decode: prepare
 * only opens the source, and loadStreamChunk refills the stream piece by piece. The buffer's mutex
 * guards the source, the stream and the load flags.
 */
#include "sonra/Buffer.h"

#include <cassert>

#include "dorvik/Log.h"
#include "sonra/AsyncLoader.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Sound.h"
#include "sonra/Source.h"
#include "sonra/sonra.h"

namespace sonra
{
	Buffer::Buffer(Sound* sound) : filename(sound->getFilename()), bufferMode(sound->getCategory()->getBufferMode())
	{
		const Format format = Format::fromFilename(filename);
		source = manager->_createSource(filename, sound->getCategory()->getSourceMode(), bufferMode, format);
		// A disabled manager decodes nothing, but these still mark the data loaded.
		if (format != Format::Unknown)
		{
			// The other modes start without data and wait for a later prepare or prepareAsync.
			if (bufferMode == BufferMode::Full)
			{
				prepare();
			}
			else if (bufferMode == BufferMode::Async)
			{
				prepareAsync();
			}
		}
	}

	Buffer::~Buffer()
	{
		// The loader and the decoders must not reach a buffer that is gone.
		AsyncLoader::remove(this);
		dorvik::Mutex::ScopeLock lock(&mutex);
		asyncLoadQueued = false;
		asyncLoadDiscarded = false;
		loaded = false;
		delete source;
		source = nullptr;
	}

	Format Buffer::getFormat() const
	{
		return Format::fromFilename(filename);
	}

	void Buffer::prepare()
	{
		// Locked by hand because the queued branch must let go before it waits: _decodeAsync needs
		// the same mutex to finish.
		mutex.lock();
		// Takes back the mark _dropData may have left, since the data is wanted again.
		asyncLoadDiscarded = false;
		if (!manager->isEnabled() || loaded)
		{
			asyncLoadQueued = false;
			loaded = true;
			mutex.unlock();
			return;
		}
		if (asyncLoadQueued)
		{
			mutex.unlock();
			_waitForAsync();
			return;
		}
		if (bufferMode != BufferMode::Streamed)
		{
			// A file that cannot be read still counts as loaded: silent, and not tried again.
			loaded = true;
			source->open();
			stream.clear(source->getSize());
			source->load(stream);
			source->close();
			manager->_convertStream(source, stream);
			mutex.unlock();
			return;
		}
		if (!source->isOpen())
		{
			// Streaming keeps the source open.
			source->open();
			_fetchProperties();
		}
		mutex.unlock();
	}

	// True means a decode is queued. False covers data already loaded, a disabled manager and a
	// buffer the loader did not take.
	bool Buffer::prepareAsync()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		if (!manager->isEnabled() || loaded)
		{
			loaded = true;
			return false;
		}
		asyncLoadDiscarded = false;
		// A repeated request joins the decode that is already queued.
		if (!asyncLoadQueued)
		{
			asyncLoadQueued = AsyncLoader::queue(this);
		}
		return asyncLoadQueued;
	}

	int Buffer::loadStreamChunk(bool looping, int count)
	{
		idleTime = 0.0f;
		if (!manager->isEnabled())
		{
			return 0;
		}
		dorvik::Mutex::ScopeLock lock(&mutex);
		// Damage found by an earlier chunk ends the sound here instead of reading on past it.
		if (streamDamaged)
		{
			stream.clear();
			return 0;
		}
		if (bufferMode == BufferMode::Streamed && source->isOpen())
		{
			stream.clear(streamCapacity);
			const int read = source->loadChunk(stream, count);
			// With count 100 and 60 bytes left in the file, read is 60 and remaining 40. A looping
			// sound takes those 40 from the start of the file; otherwise the chunk ends at 60
			// bytes.
			int remaining = count - read;
			if (remaining > 0)
			{
				stream.seek(read);
				if (looping)
				{
					// A sound shorter than the chunk may go round several times before the chunk
					// is full.
					while (remaining > 0 && !source->isDamaged())
					{
						source->rewind();
						const int more = source->loadChunk(stream, remaining);
						// Without this an empty source would keep the loop running for ever.
						if (more == 0)
						{
							break;
						}
						remaining -= more;
						stream.seek(more);
					}
				}
				else if (stream.size() > 0)
				{
					// Zeros in memory after the data: a back-end copying whole sections plays silence.
					stream.writeZeros(remaining);
					// Cuts the zeros off the size again, so the caller is told only about real
					// data.
					stream.truncate(read);
				}
				stream.rewind();
			}
			manager->_convertStream(source, stream);
			streamDamaged = source->isDamaged();
		}
		// When nothing was streamed, this is the size of whatever data the buffer already holds.
		return (int)stream.size();
	}

	// The caller holds the lock. A decode still on its way finds asyncLoadQueued cleared, so
	// _decodeAsync closes the source and stores nothing.
	void Buffer::_dropData()
	{
		stream.clear();
		asyncLoadQueued = false;
		asyncLoadDiscarded = true;
		loaded = false;
	}

	void Buffer::release(Player* player, bool paused)
	{
		// A paused player stays listed, which keeps OnDemand data in memory for its return.
		if (!paused)
		{
			players.removeAll(player);
		}
		dorvik::Mutex::ScopeLock lock(&mutex);
		// Streamed data is only the current chunk and goes even on pause; the source stays open as
		// long as a player is listed.
		if ((players.size() == 0 && bufferMode == BufferMode::OnDemand) || bufferMode == BufferMode::Streamed)
		{
			_dropData();
		}
		if (players.size() == 0 && bufferMode == BufferMode::Streamed)
		{
			source->close();
		}
	}

	bool Buffer::tryClearMemory()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		// Only Managed data that is loaded and has no player may go; a later prepare decodes it
		// again.
		if (bufferMode != BufferMode::Managed || players.size() > 0 || !loaded)
		{
			return false;
		}
		dlog::debug(logTag, "Clearing memory for: " + filename);
		_dropData();
		source->close();
		return true;
	}

	void Buffer::addPlayer(Player* player)
	{
		if (!players.has(player))
		{
			players.add(player);
		}
	}

	bool Buffer::isLoaded()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return loaded;
	}

	bool Buffer::isAsyncLoadQueued()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return asyncLoadQueued;
	}

	int Buffer::getSize()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		// The first property request may open the file; later ones, for whichever property, use
		// the stored values.
		_fetchProperties();
		return size;
	}

	int Buffer::getChannels()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_fetchProperties();
		return channels;
	}

	int Buffer::getSamplingRate()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_fetchProperties();
		return samplingRate;
	}

	int Buffer::getBitsPerSample()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_fetchProperties();
		return bitsPerSample;
	}

	float Buffer::getDuration()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		_fetchProperties();
		return duration;
	}

	int Buffer::getSourceSize()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		// Counts only the data a Ram source keeps in memory, not the decoded stream; a Disk source
		// gives 0.
		if (source->getSourceMode() == SourceMode::Ram && source->getStream() != nullptr)
		{
			return (int)source->getStream()->size();
		}
		return 0;
	}

	void Buffer::_fetchProperties()
	{
		assert(mutex.isHeldByCaller() && "the caller must hold the buffer's lock");
		if (propertiesFetched)
		{
			return;
		}
		// A source that was already open is in use, for example by streaming, and must not be
		// closed at the end.
		const bool wasOpen = source->isOpen();
		if (wasOpen || source->open())
		{
			size = source->getSize();
			channels = source->getChannels();
			samplingRate = source->getSamplingRate();
			bitsPerSample = source->getBitsPerSample();
			duration = source->getDuration();
		}
		// A file that cannot be read keeps the defaults and is not tried again.
		propertiesFetched = true;
		if (!wasOpen)
		{
			source->close();
		}
	}

	bool Buffer::_openForDecoding()
	{
		bool ok = false;
		{
			dorvik::Mutex::ScopeLock lock(&mutex);
			if (asyncLoadQueued && !asyncLoadDiscarded)
			{
				ok = source->isOpen() || source->open();
			}
			// Clearing both flags tells a waiting prepare that no decode will come.
			if (!ok)
			{
				asyncLoadQueued = false;
				asyncLoadDiscarded = false;
			}
		}
		if (!ok)
		{
			asyncDone.notify_all();
		}
		return ok;
	}

	void Buffer::_decodeAsync()
	{
		{
			dorvik::Mutex::ScopeLock lock(&mutex);
			// Checked again because the data may have been dropped since _openForDecoding released
			// the lock.
			if (asyncLoadQueued && !asyncLoadDiscarded && !loaded)
			{
				_fetchProperties();
				stream.clear(size);
				source->load(stream);
				manager->_convertStream(source, stream);
				source->close();
				loaded = true;
			}
			else
			{
				source->close();
			}
			asyncLoadQueued = false;
			asyncLoadDiscarded = false;
		}
		// Sent after a discarded decode as well, or a thread in _waitForAsync could sleep on.
		asyncDone.notify_all();
	}

	void Buffer::_waitForAsync()
	{
		AsyncLoader::prioritize(this);
		// A loader that has ended meanwhile is joined and started again.
		AsyncLoader::update();
		dorvik::Mutex::ScopeLock lock(&mutex);
		while (true)
		{
			if (loaded)
			{
				// The data was dropped while this thread waited, so it does not count as loaded.
				if (asyncLoadDiscarded)
				{
					loaded = false;
				}
				break;
			}
			if (asyncLoadDiscarded)
			{
				break;
			}
			if (!asyncLoadQueued)
			{
				// The loader gave the buffer up (its file cannot be read): loaded, without data.
				loaded = true;
				break;
			}
			// Waiting gives up the mutex so the decode can take it; the flags are checked afresh
			// after each wake-up.
			asyncDone.wait(mutex);
		}
		asyncLoadQueued = false;
		asyncLoadDiscarded = false;
	}
} // namespace sonra
