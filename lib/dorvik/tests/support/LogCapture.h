#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "dorvik/Log.h"

namespace support
{
	// Collects the lines written through dorvik::Log as "[tag] message" (the message alone for an
	// empty tag) while it lives, and keeps them off the console; restores the log's callback to none
	// and output to enabled at the end.
	class LogCapture
	{
	public:
		explicit LogCapture(bool quiet = true)
		{
			if (quiet)
			{
				dorvik::Log::outputEnabled = false;
			}
			dorvik::Log::setCallback(
			    [this](const dstr& tag, const dstr& message)
			    {
				    std::lock_guard<std::mutex> lock(mutex);
				    captured.push_back(tag.empty() ? std::string(message) : "[" + std::string(tag) + "] " + std::string(message));
			    });
		}
		~LogCapture()
		{
			dorvik::Log::setCallback(nullptr);
			dorvik::Log::outputEnabled = true;
		}
		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

		std::vector<std::string> lines() const
		{
			std::lock_guard<std::mutex> lock(mutex);
			return captured;
		}

	private:
		mutable std::mutex mutex;
		std::vector<std::string> captured;
	};
} // namespace support
