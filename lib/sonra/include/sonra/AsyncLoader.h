#pragma once

#include "dorvik/Array.h"
#include "dorvik/Thread.h"

namespace sonra
{
	class Buffer;

	// Decodes queued buffers off the main and update threads: one loader thread "SONRA async loader"
	// reads the files, up to one decoder thread "SONRA async decoder" per processor decodes them,
	// oldest first. Threads wait on a condition variable, never poll. Process-wide; no instances.
	class AsyncLoader
	{
	public:
		// False when the buffer is queued already. Starts the loader when it is not running.
		static bool queue(Buffer* buffer);
		// Moves a waiting buffer to the front of its part of the queue (read or unread).
		static void prioritize(Buffer* buffer);
		// Joins a loader that has ended and starts it again when work is queued.
		static void update();
		// Takes the buffer out of the queue, waiting while the loader or a decoder works on it.
		static void remove(Buffer* buffer);
		// Empties the queue and joins the loader and every decoder.
		static void shutdown();

		static bool isQueued(Buffer* buffer);
		static int getProcessorCount();

		// Test seams: a snapshot of the queue and how many of its entries are read; a hold that
		// keeps the loader from reading and the decoders from decoding; the number of decoders.
		static darray<Buffer*> _getQueue(int* readyCount = nullptr);
		static void _hold(bool loader, bool decoders);
		static void _setProcessorCount(int count);
		static int _getRunningDecoders();

		// The thread routines.
		static void _loaderRoutine(dorvik::Thread* thread);
		static void _decoderRoutine(dorvik::Thread* thread);
	};
} // namespace sonra
