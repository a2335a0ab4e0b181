#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "FileSystem.h"

namespace support
{
	// While it lives, every file-layer call of the operation ("open", "rename") on a path that ends
	// with pathEnd is counted and, when error is not 0, fails with that errno. One at a time.
	class InjectedFailure
	{
	public:
		InjectedFailure(const std::string& operation, const std::string& pathEnd, int error)
		{
			std::lock_guard<std::mutex> lock(mutex());
			state().operation = operation;
			state().pathEnd = pathEnd;
			state().error = error;
			state().calls = 0;
			dorvik::detail::setFailureHook(&InjectedFailure::hook);
		}
		~InjectedFailure() { dorvik::detail::setFailureHook(nullptr); }
		InjectedFailure(const InjectedFailure&) = delete;
		InjectedFailure& operator=(const InjectedFailure&) = delete;

		int calls() const
		{
			std::lock_guard<std::mutex> lock(mutex());
			return state().calls;
		}

	private:
		struct State
		{
			std::string operation;
			std::string pathEnd;
			int error = 0;
			int calls = 0;
		};

		static State& state()
		{
			static State instance;
			return instance;
		}
		static std::mutex& mutex()
		{
			static std::mutex instance;
			return instance;
		}

		static int hook(const char* operation, const char* path)
		{
			std::lock_guard<std::mutex> lock(mutex());
			const State& s = state();
			size_t length = std::strlen(path);
			if (s.operation != operation || length < s.pathEnd.size() ||
				std::strcmp(path + length - s.pathEnd.size(), s.pathEnd.c_str()) != 0)
			{
				return 0;
			}
			++state().calls;
			return s.error;
		}
	};
}
