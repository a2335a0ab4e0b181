#include "vessa/Platform.h"

#include "dorvik/Log.h"
#include "platform/SDL2/SDL2_Platform.h"
#include "platform/SDL2/SDL2_Services.h"
#include "platform/linux/LinuxPlatform.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		SystemInfo& systemInfo()
		{
			static SystemInfo info;
			return info;
		}

		bool isWebAddress(const dstr& url)
		{
			dstr lowered = url.lowered();
			return (lowered.startsWith("http://") || lowered.startsWith("https://"));
		}
	} // namespace

	SystemInfo getSystemInfo()
	{
		SystemInfo& info = systemInfo();
		if (info.locale == "")
		{
			detail::fillOsSystemInfo(info);
			detail::fillSdlSystemInfo(info);
			// Not the real density: the GUI-mode rule was tuned on this fixed value.
			info.displayDpi = 96.0f;
		}
		return info;
	}

	uint64_t getRamConsumption()
	{
		return detail::residentBytes();
	}

	dstr getExecutablePath()
	{
		return detail::executablePath();
	}

	bool openUrl(const dstr& url)
	{
		dlog::write(logTag, "Opening URL: " + url);
		// Only web addresses: anything else (file:, a program, a desktop file) could run code.
		if (!isWebAddress(url) || !detail::openSdlUrl(url))
		{
			dlog::warn(logTag, "Could not open URL!");
			return false;
		}
		return true;
	}
} // namespace vessa
