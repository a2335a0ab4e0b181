#pragma once

#include <mutex>
#include <vector>

#include "dorvik/Log.h"

namespace ludra::test
{
	// Records the log's lines as "[tag] message" while it lives, debug lines included, and keeps them
	// off the console; restores the level and output switches afterwards.
	class LogRecorder
	{
	public:
		LogRecorder() : savedDebug(dlog::levelDebug), savedOutput(dlog::outputEnabled)
		{
			dlog::levelDebug = true;
			dlog::outputEnabled = false;
			dlog::setCallback(
			    [this](const dstr& tag, const dstr& message)
			    {
				    std::lock_guard<std::mutex> lock(this->mutex);
				    this->captured.push_back("[" + tag + "] " + message);
			    });
		}
		~LogRecorder()
		{
			dlog::setCallback(nullptr);
			dlog::levelDebug = this->savedDebug;
			dlog::outputEnabled = this->savedOutput;
		}
		LogRecorder(const LogRecorder&) = delete;
		LogRecorder& operator=(const LogRecorder&) = delete;

		std::vector<dstr> lines() const
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			return this->captured;
		}
		// Lines with that tag, without the tag.
		std::vector<dstr> lines(const dstr& tag) const
		{
			std::vector<dstr> result;
			dstr prefix = "[" + tag + "] ";
			for (const dstr& line : this->lines())
			{
				if (line.startsWith(prefix))
				{
					result.push_back(line.subString((int)prefix.size(), -1));
				}
			}
			return result;
		}
		void clear()
		{
			std::lock_guard<std::mutex> lock(this->mutex);
			this->captured.clear();
		}

	private:
		bool savedDebug;
		bool savedOutput;
		mutable std::mutex mutex;
		std::vector<dstr> captured;
	};
} // namespace ludra::test
