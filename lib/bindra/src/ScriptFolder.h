#pragma once

#include <atomic>
#include <exception>

#include "bindra/State.h"
#include "dorvik/Mutex.h"

namespace dorvik
{
	class Stream;
	class Thread;
} // namespace dorvik

// State of a script-folder run, shared by the main thread (walk, run) and the loader thread (read).
namespace bindra
{
	// Resource paths still to be read, in run order; guarded with folderWalkActive by scriptPathQueueMutex.
	extern darray<dstr> scriptPathQueue;
	extern dorvik::Mutex scriptPathQueueMutex;
	extern bool folderWalkActive;
	// Scripts read and not yet run, owned, with their paths; guarded by loadedScriptsMutex.
	extern darray<dorvik::Stream*> loadedScripts;
	extern darray<dstr> loadedScriptNames;
	extern dorvik::Mutex loadedScriptsMutex;
	// A failure of the loader thread, handed to the main thread; guarded by loadedScriptsMutex.
	extern std::exception_ptr loaderFailure;
	// Passes of the loader's loop and of the main thread's wait for loaded scripts: one per script or
	// event, none while they wait.
	extern std::atomic<int> scriptLoaderPasses;
	extern std::atomic<int> scriptRunnerPasses;

	void _queueScriptFolder(const dstr& path, bool fromResources);
	void _loadQueuedScripts(dorvik::Thread* thread);
	void _loaderThreadMain(dorvik::Thread* thread);
	// Empties both queues and forgets a loader failure.
	void _clearScriptQueues();
} // namespace bindra
