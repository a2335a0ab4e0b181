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
	} // namespace detail
} // namespace vessa
