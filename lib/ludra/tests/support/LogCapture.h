#pragma once

#include <string>
#include <vector>

#include "dorvik/Log.h"

namespace ludra::test
{
	// Collects the lines logged under one tag while it lives, debug lines included, with the console output off.
	class LogCapture
	{
	public:
		std::vector<std::string> lines;

		explicit LogCapture(const dstr& tag = "ludra") : debug(dlog::levelDebug), output(dlog::outputEnabled)
		{
			dlog::levelDebug = true;
			dlog::outputEnabled = false;
			dlog::setCallback(
			    [this, tag](const dstr& lineTag, const dstr& message)
			    {
				    if (lineTag == tag)
				    {
					    this->lines.push_back(message);
				    }
			    });
		}
		~LogCapture()
		{
			dlog::setCallback(nullptr);
			dlog::levelDebug = this->debug;
			dlog::outputEnabled = this->output;
		}
		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

		bool contains(const std::string& line) const
		{
			for (const std::string& each : this->lines)
			{
				if (each == line)
				{
					return true;
				}
			}
			return false;
		}

	private:
		bool debug;
		bool output;
	};
} // namespace ludra::test
