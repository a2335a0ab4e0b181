#pragma once

#include "dorvik/String.h"
#include "dorvik/Version.h"
#include "sonra/Enumerations.h"

// The audio library: start-up and shut-down, and the one process-wide audio manager.
namespace sonra
{
	class AudioManager;

	// "sonra": the tag of every log line of the library.
	extern dstr logTag;
	// Null before init and after destroy.
	extern AudioManager* manager;

	dversion getVersion();

	// Makes the manager for the type (Default stands for SDL; unsupported types fall back to the
	// silent back-end with two warnings) and starts it. backendId is the main window's handle.
	void init(void* backendId, AudioSystemType type, bool threaded, float updateTime, const dstr& deviceName);
	// Stops every thread of the library, then deletes everything the manager owns and the manager.
	void destroy();

	namespace api
	{
		// Registers the Lua module "sonra" and its classes on the binding layer's state; needs no
		// manager, so the framework calls it before the library starts.
		void registerClasses();
	} // namespace api
} // namespace sonra
