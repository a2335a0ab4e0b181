#pragma once

#include <chrono>
#include <thread>

namespace support
{
	// Polls until the condition holds or the limit has passed; answers the condition's last value.
	// The limit only bounds a failing run: a healthy one ends as soon as the condition holds.
	template <class Condition> bool waitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::minutes(1))
	{
		const auto deadline = std::chrono::steady_clock::now() + limit;
		while (!condition() && std::chrono::steady_clock::now() < deadline)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return condition();
	}
} // namespace support
