#pragma once

#include "dorvik/Array.h"

namespace vessa
{
	class Texture;

	namespace detail
	{
		// Plugs the loader into the textures and the render system.
		void startAsyncTextureLoader();
		// Waits until the reader has finished and been joined, then unplugs the loader.
		void stopAsyncTextureLoader();
		// Largest number of read files that waited for a decoder at once since the last call.
		int takeMostAsyncTexturesWaiting();
		// A copy of the queue and the number of its entries already read.
		darray<Texture*> asyncTextureQueueSnapshot(int& streams);
		// Called on a decoder thread with the texture it has just taken, before decoding it (null: none),
		// so that a test can hold a decoder while the files behind it are read.
		void setAsyncTextureDecodeHook(void (*hook)(Texture* texture));
		// How many decoder threads may run; 0 takes the processor cores again at the next queue call.
		// Only while the loader is stopped.
		void setAsyncTextureDecoderCount(int count);
		// Passes of the reader's loop since the program started: it passes once per file read or event
		// it waited for, never while it has nothing to do.
		int asyncTextureReaderPasses();
	} // namespace detail
} // namespace vessa
