#pragma once

#include <condition_variable>

#include "dorvik/Array.h"
#include "dorvik/Stream.h"
#include "dorvik/String.h"
#include "sonra/Enumerations.h"
#include "sonra/OwnedMutex.h"

namespace sonra
{
	class Player;
	class Sound;
	class Source;

	// The decoded PCM of a sound (or the current chunk of a streamed player), made and dropped as its
	// buffer mode says. Its mutex guards every field but the player list and the idle time, which
	// the manager lock guards.
	class Buffer
	{
	public:
		// Streamed chunks are decoded into one stream of this capacity.
		static constexpr int streamCapacity = 262144;

		// For a known format, Full decodes at once and Async queues a decode (a disabled manager only
		// marks them loaded). The creator lists the buffer with the manager.
		explicit Buffer(Sound* sound);
		// Takes the buffer out of the decoding queue first, waiting while a loader thread works on it.
		~Buffer();
		Buffer(const Buffer&) = delete;
		Buffer& operator=(const Buffer&) = delete;

		// Makes the data now when needed; waits for a queued decode instead of decoding twice.
		void prepare();
		// Queues a decode; false when there is nothing to do or it could not be queued.
		bool prepareAsync();
		// The next count bytes of a Streamed buffer into its stream, wrapped to the start when
		// looping, else zero-padded in memory; the bytes of data in the chunk.
		int loadStreamChunk(bool looping, int count);
		// A player stopped (or paused) using the data.
		void release(Player* player, bool paused);
		// Drops a Managed buffer's data when nobody uses it; true when it did.
		bool tryClearMemory();

		bool isLoaded();
		bool isAsyncLoadQueued();
		int getSize();
		int getChannels();
		int getSamplingRate();
		int getBitsPerSample();
		float getDuration();
		int getSourceSize();
		Format getFormat() const;
		BufferMode getMode() const { return bufferMode; }
		bool isStreamed() const { return bufferMode == BufferMode::Streamed; }
		const dstr& getFilename() const { return filename; }
		Source* getSource() const { return source; }
		OwnedMutex& getMutex() { return mutex; }
		// Caller holds the buffer lock while reading it.
		dorvik::Stream& getStream() { return stream; }

		// Caller holds the manager lock for these.
		const darray<Player*>& getPlayers() const { return players; }
		void addPlayer(Player* player);
		float getIdleTime() const { return idleTime; }
		void setIdleTime(float value) { idleTime = value; }

		// Caller holds the buffer lock: copies the source's properties once.
		void _fetchProperties();
		// Loader thread: opens the source of a buffer still waiting; false (flags cleared, waiters
		// woken) when it is no longer wanted or cannot be opened.
		bool _openForDecoding();
		// Decoder thread: decodes the whole sound when it is still wanted.
		void _decodeAsync();
		// Waits until a queued decode has finished or was given up.
		void _waitForAsync();

	protected:
		dstr filename;
		BufferMode bufferMode;
		bool loaded = false;
		dorvik::Stream stream;
		bool asyncLoadQueued = false;
		bool asyncLoadDiscarded = false;
		OwnedMutex mutex;
		// Woken when a queued decode ends, one way or the other.
		std::condition_variable_any asyncDone;
		Source* source = nullptr;
		bool propertiesFetched = false;
		// The stream met damaged data: it stays silent, a replay would only reach the same hole.
		bool streamDamaged = false;
		int size = 0;
		int channels = 2;
		int samplingRate = 44100;
		int bitsPerSample = 16;
		float duration = 0.0f;
		darray<Player*> players;
		float idleTime = 0.0f;

		// Caller holds the buffer lock: empties the stream and forgets a pending decode.
		void _dropData();
	};
} // namespace sonra
