/*
 * Starts and stops the library through the one global manager, which other code reads directly.
 * init picks the back-end and falls back to the disabled one for an unknown type, so a manager
 * exists either way; destroy must run before another init, which would overwrite the pointer.
 */
#include "sonra/sonra.h"

#include "ManagerFactory.h"
#include "dorvik/Log.h"
#include "sonra/AudioManager.h"
#include "sonra/Source.h"

namespace sonra
{
	dstr logTag = "sonra";
	AudioManager* manager = nullptr;

	namespace
	{
		const dversion version(3, 5, 0, 0);
	}

	dversion getVersion()
	{
		return version;
	}

	void init(void* backendId, AudioSystemType type, bool threaded, float updateTime, const dstr& deviceName)
	{
		dlog::write(logTag, "Initializing SONRA: " + version.toString(3));
		detail::forgetReportedErrors();
		// Resolved before the branches below, or Default would end in the fallback with a warning.
		if (type == AudioSystemType::Default)
		{
			type = AudioSystemType::SDL;
		}
		if (type == AudioSystemType::Disabled)
		{
			manager = detail::createManager(AudioSystemType::Disabled, backendId, threaded, updateTime, deviceName);
			dlog::write(logTag, "Audio is disabled.");
		}
		else if (type == AudioSystemType::SDL)
		{
			// A device that failed to open still gives this manager, disabled.
			manager = detail::createManager(AudioSystemType::SDL, backendId, threaded, updateTime, deviceName);
			dlog::write(logTag, "Audio system created: " + manager->getName());
		}
		else
		{
			dlog::warn(logTag, "Could not create given audio system!");
			manager = detail::createManager(AudioSystemType::Disabled, backendId, threaded, updateTime, deviceName);
			dlog::warn(logTag, "Audio is disabled.");
		}
		manager->init();
	}

	void destroy()
	{
		// Makes destroy harmless before init and when called twice.
		if (manager == nullptr)
		{
			return;
		}
		dlog::write(logTag, "Destroying SONRA.");
		// The shutdown runs on the whole object; once delete begins, the back-end's part is torn
		// down first.
		manager->_shutdown();
		delete manager;
		manager = nullptr;
		detail::forgetReportedErrors();
	}
} // namespace sonra
