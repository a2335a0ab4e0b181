#pragma once

#include <string>
#include <vector>

#include "dorvik/Log.h"

namespace strova::test
{
	// Collects the serialiser's log lines while it lives, with the console output off.
	class LogCapture
	{
	public:
		std::vector<std::string> lines;

		LogCapture() : output(dlog::outputEnabled)
		{
			dlog::outputEnabled = false;
			dlog::setCallback(
			    [this](const dstr& tag, const dstr& message)
			    {
				    if (tag == "strova")
				    {
					    this->lines.push_back(message);
				    }
			    });
		}
		~LogCapture()
		{
			dlog::setCallback(nullptr);
			dlog::outputEnabled = this->output;
		}
		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

	private:
		bool output;
	};
} // namespace strova::test
