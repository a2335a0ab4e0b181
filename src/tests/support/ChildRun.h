#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace driver
{
	// What a game run in a child process sent back, and how the child ended.
	struct ChildReport
	{
		bool exited = false;
		int exitCode = -1;
		int signal = 0;
		// The test failures the child met (GoogleTest's messages), in order.
		std::vector<std::string> failures;
		// Lines the child sent with ChildChannel::send, in order.
		std::vector<std::string> lines;

		bool passed() const { return exited && exitCode == 0 && failures.empty(); }
		// "exit code 1", "signal 6", "" for a clean exit.
		std::string ending() const;
		// The value of the last line that starts with key + " "; "" when none.
		std::string last(const std::string& key) const;
	};

	// The child's side: lines for the parent, written at once, so a child that dies keeps what it sent.
	class ChildChannel
	{
	public:
		explicit ChildChannel(int fd) : fd(fd) {}
		void send(const std::string& line);

	private:
		int fd;
	};

	// Takes this thread's and every other thread's test failures while it lives, instead of the running
	// test (or, outside a test, GoogleTest's own record): each is printed and handed to the callback. For a
	// process that runs the driver outside a test, or a child whose failures go back to its parent.
	class FailureCapture
	{
	public:
		explicit FailureCapture(std::function<void(const std::string&)> each = nullptr);
		~FailureCapture();
		FailureCapture(const FailureCapture&) = delete;
		FailureCapture& operator=(const FailureCapture&) = delete;
		const std::vector<std::string>& messages() const;

	private:
		struct Reporter;
		std::unique_ptr<Reporter> reporter;
	};

	// Runs body in a forked child: a game that may end its process itself (the error box, a sanitizer
	// report), or a copy of the game running here in its present state. The child's test failures are kept
	// from the parent's test and sent back with the lines the body sends; the child leaves with _exit, 0 when
	// it met no failure. A fork keeps only the calling thread: a lock another thread holds stays held in
	// the child, so the caller holds such locks over the call.
	ChildReport runInChild(const std::function<void(ChildChannel&)>& body);
} // namespace driver
