/*
 * Keeps one Manager for the whole process: init() creates it, getManager() lends out the bare
 * pointer, and destroy() deletes it, after which pointers fetched earlier dangle.
 */
#include "trofel/trofel.h"

#include "dorvik/Log.h"
#include "trofel/Manager.h"

namespace trofel
{
	dstr logTag = "trofel";

	namespace
	{
		Manager* manager = nullptr;
		bool platformInitialized = false;
	} // namespace

	void platformInit()
	{
		dlog::write(logTag, "Initializing platform.");
		platformInitialized = true;
	}

	bool isPlatformInitialized()
	{
		return platformInitialized;
	}

	void init(const dstr& path, Delegate* delegate)
	{
		dlog::write(logTag, "Initializing TroFeL.");
		if (!platformInitialized)
		{
			dlog::warn(logTag, "trofel::platformInit() has not been called upon application initialization!");
		}
		// A repeated init() keeps the first manager, so its path and delegate are ignored until
		// destroy() has run.
		if (manager == nullptr)
		{
			manager = new Manager(path, delegate);
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying TroFeL.");
		delete manager;
		manager = nullptr;
	}

	Manager* getManager()
	{
		return manager;
	}
} // namespace trofel
