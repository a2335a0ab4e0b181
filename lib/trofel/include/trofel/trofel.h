#pragma once

#include "dorvik/String.h"

// Achievements: progress per player profile, kept in the store "trofel.bin" of the per-user folder.
// Main thread only, except where Manager says otherwise.
namespace trofel
{
	class Delegate;
	class Manager;

	// "trofel": the tag of every log line of the library.
	extern dstr logTag;

	// There is no platform achievement service on this system: only notes that start-up ran it.
	void platformInit();
	bool isPlatformInitialized();
	// Creates the manager over the folder of the store; a second call keeps the existing manager.
	// The delegate belongs to the application and must outlive destroy.
	void init(const dstr& path, Delegate* delegate);
	// Deletes the manager, which saves the store first.
	void destroy();
	// Null before init and after destroy.
	Manager* getManager();
} // namespace trofel
