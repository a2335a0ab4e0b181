#pragma once

#include <atomic>
#include <cstdint>

namespace vessa
{
	class Texture;

	// Settings of the asynchronous texture loader (scripts see them as properties of "vessa").
	// Atomic because the loader threads read them while the main thread may change them.
	// How many decoded textures the per-frame step uploads; 0 or less = all.
	extern std::atomic<int> maxAsyncTextureUploadsPerFrame;
	// How many read files may wait for a decoder before the reader pauses; 0 or less = no limit.
	extern std::atomic<int> maxWaitingAsyncTextures;

	// Appends the texture (at most once) and starts the reader; true when it was appended.
	// Called by Texture::loadAsync while it holds the texture's mutex.
	bool queueAsyncTextureLoad(Texture* texture);
	// Moves the texture to the front of its stage: the waiting streams when read, else the unread part.
	// True when the texture was in the queue.
	bool prioritizeAsyncTextureLoad(Texture* texture);
	// True from the reader's start until a per-frame step has joined it.
	bool isAsyncTextureLoaderRunning();
	// How many per-frame upload steps (updateAsyncTextures) have ended.
	uint64_t getAsyncTextureUploadSteps();
	// Blocks until the step count differs from seen, for at most timeout seconds (0 or less = no
	// limit); true when a step ended. Lets another thread wait for the main thread's uploads.
	bool waitForAsyncTextureUploads(uint64_t seen, float timeout);
} // namespace vessa
