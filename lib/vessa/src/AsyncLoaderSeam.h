#pragma once

#include <chrono>
#include <cstdint>

namespace vessa
{
	class Texture;

	namespace detail
	{
		// Where the asynchronous texture loader plugs into the textures and the render system.
		// Until a loader installs itself nothing is ever queued and the loader is never busy.
		struct AsyncLoaderSeam
		{
			// Appends to the loader's queue (starting its reader); false when it could not.
			bool (*queue)(Texture* texture) = nullptr;
			// Moves the texture to the front of its stage of the queue.
			void (*prioritize)(Texture* texture) = nullptr;
			bool (*isRunning)() = nullptr;
			// Counts the events a waiting main thread looks for: a texture left the loader's hands, the reader ended.
			uint64_t (*progress)() = nullptr;
			// Blocks until the count differs from seen or the deadline (null: none) has passed; false at the deadline.
			bool (*waitForProgress)(uint64_t seen, const std::chrono::steady_clock::time_point* deadline) = nullptr;
			// Blocks until the reader has ended and been joined, running the per-frame step on each event.
			void (*waitUntilIdle)() = nullptr;
		};

		AsyncLoaderSeam& asyncLoaderSeam();
	} // namespace detail
} // namespace vessa
