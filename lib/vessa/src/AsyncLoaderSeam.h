#pragma once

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
		};

		AsyncLoaderSeam& asyncLoaderSeam();
	} // namespace detail
} // namespace vessa
