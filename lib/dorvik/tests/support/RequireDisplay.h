#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace support
{
	// ./check sets OLVENA_REQUIRE_DISPLAY=1: there a test that finds no display or GL context fails,
	// so a broken Xvfb or off-screen GL cannot pass as a run of skipped tests.
	inline bool displayRequired()
	{
		const char* value = std::getenv("OLVENA_REQUIRE_DISPLAY");
		return value != nullptr && std::strcmp(value, "1") == 0;
	}
} // namespace support

// Skips the test when no display or GL context is available, or fails it where one is required.
#define OLVENA_SKIP_OR_FAIL(message)                                                                                                       \
	do                                                                                                                                     \
	{                                                                                                                                      \
		if (::support::displayRequired())                                                                                                  \
		{                                                                                                                                  \
			GTEST_FAIL() << message;                                                                                                       \
		}                                                                                                                                  \
		else                                                                                                                               \
		{                                                                                                                                  \
			GTEST_SKIP() << message;                                                                                                       \
		}                                                                                                                                  \
	} while (0)
