#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "bindra/bindra.h"

namespace bindra::test
{
	struct LogLine
	{
		dstr tag;
		dstr message;
	};

	// A fresh main state per test with Lua's standard libraries and the "bindra" table, the log captured
	// (and kept off the console), and helpers to run Lua text and native code under protection.
	class LuaTest : public ::testing::Test
	{
	protected:
		void SetUp() override;
		void TearDown() override;

		// Runs Lua text in protected mode: "" on success, else the error value as text.
		dstr run(const dstr& code);
		// tostring of the first value the expression returns, or "error: " and the error text.
		dstr eval(const dstr& expression);
		// Runs native code that may raise Lua errors: "" on success, else the Lua error text
		// ("exception: " and the message for a base-library exception).
		dstr protect(const std::function<void()>& body);

		darray<LogLine> logLines();
		// Number of captured lines with that tag whose message contains the text.
		int countLogged(const dstr& text, const dstr& tag = "bindra");
		void clearLog();

	private:
		std::mutex logMutex;
		darray<LogLine> lines;
		bool savedOutput = true;
	};
} // namespace bindra::test
