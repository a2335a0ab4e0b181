#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "dorvik/Log.h"

namespace support
{
	// Collects the lines written through dorvik::Log as "[tag] message" (the message alone for an
	// empty tag) while it lives, keeping them off the console when quiet; the log's callback, output
	// and debug switches are restored at the end.
	class LogCapture
	{
	public:
		explicit LogCapture(bool quiet = true, bool debugLines = false)
		    : savedOutput(dorvik::Log::outputEnabled), savedDebug(dorvik::Log::levelDebug)
		{
			if (quiet)
			{
				dorvik::Log::outputEnabled = false;
			}
			if (debugLines)
			{
				dorvik::Log::levelDebug = true;
			}
			dorvik::Log::setCallback(
			    [this](const dstr& tag, const dstr& message)
			    {
				    std::lock_guard<std::mutex> lock(this->mutex);
				    this->captured.push_back(tag.empty() ? std::string(message) : "[" + std::string(tag) + "] " + std::string(message));
			    });
		}
		~LogCapture()
		{
			dorvik::Log::setCallback(nullptr);
			dorvik::Log::outputEnabled = this->savedOutput;
			dorvik::Log::levelDebug = this->savedDebug;
		}
		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

		std::vector<std::string> lines() const
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			return this->captured;
		}
		// Lines with that tag, without the tag.
		std::vector<dstr> lines(const std::string& tag) const
		{
			std::vector<dstr> result;
			const std::string prefix = "[" + tag + "] ";
			for (const std::string& line : this->lines())
			{
				if (line.compare(0, prefix.size(), prefix) == 0)
				{
					result.push_back(line.substr(prefix.size()));
				}
			}
			return result;
		}
		bool contains(const std::string& line) const
		{
			for (const std::string& each : this->lines())
			{
				if (each == line)
				{
					return true;
				}
			}
			return false;
		}
		void clear()
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			this->captured.clear();
		}

	private:
		bool savedOutput;
		bool savedDebug;
		mutable std::mutex mutex;
		std::vector<std::string> captured;
	};

	// A quiet capture that lets debug lines through.
	class DebugLogCapture : public LogCapture
	{
	public:
		DebugLogCapture() : LogCapture(true, true) {}
	};
} // namespace support
