/*
 * Runs a test body in a forked copy of the process and brings its failures and lines back to the
 * parent through a pipe. FailureCapture stands between GoogleTest and the pipe, so a failure in
 * the child becomes a record instead of a result of the copied test. Each record is one escaped
 * line that starts with its kind, written as soon as it exists. The parent reads until the pipe
 * closes, then waits for the child's status and sorts the records into the report.
 */
#include "support/ChildRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace driver
{
	namespace
	{
		// One record per line: a kind letter, a space and the text with "\" and line breaks escaped.
		std::string encode(char kind, const std::string& text)
		{
			// A raw line break may only end a record, since the parent splits on it. The text a,
			// line break, b is sent as a, backslash, n, b.
			std::string result = std::string(1, kind) + " ";
			for (char c : text)
			{
				if (c == '\\')
				{
					result += "\\\\";
				}
				else if (c == '\n')
				{
					result += "\\n";
				}
				else
				{
					result += c;
				}
			}
			return result + "\n";
		}

		// Undoes encode in one pass from the left, so an escaped backslash before an n does not
		// turn into a line break. A lone backslash at the very end is kept as it is.
		std::string decode(const std::string& text)
		{
			std::string result;
			for (size_t i = 0; i < text.size(); ++i)
			{
				if (text[i] == '\\' && i + 1 < text.size())
				{
					++i;
					result += (text[i] == 'n' ? '\n' : text[i]);
				}
				else
				{
					result += text[i];
				}
			}
			return result;
		}

		// A pipe may take only part of the bytes, and a signal may interrupt the call, so this
		// goes on until all is written. On any other error the rest is dropped silently.
		void writeAll(int fd, const std::string& bytes)
		{
			size_t done = 0;
			while (done < bytes.size())
			{
				ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
				if (written < 0 && errno == EINTR)
				{
					continue;
				}
				if (written <= 0)
				{
					return;
				}
				done += (size_t)written;
			}
		}
	} // namespace

	struct FailureCapture::Reporter : public ::testing::ScopedFakeTestPartResultReporter
	{
		Reporter(std::function<void(const std::string&)> each)
		    : ::testing::ScopedFakeTestPartResultReporter(INTERCEPT_ALL_THREADS, &this->kept), each(std::move(each))
		{
		}

		void ReportTestPartResult(const ::testing::TestPartResult& result) override
		{
			// Successes and skips are dropped; only failures count.
			if (!result.failed())
			{
				return;
			}
			std::string where =
			    (result.file_name() != nullptr ? std::string(result.file_name()) + ":" + std::to_string(result.line_number()) + ": " : "");
			// The interception keeps GoogleTest from printing the failure itself. The flush gets
			// it out even if the process dies right after.
			std::printf("%sFailure\n%s\n", where.c_str(), result.message());
			std::fflush(stdout);
			// GoogleTest's ADD_FAILURE starts its message with this word of its own.
			std::string message = result.message();
			if (message.rfind("Failed\n", 0) == 0)
			{
				// 7 is the length of the word and its line break.
				message = message.substr(7);
			}
			this->messages.push_back(message);
			if (this->each)
			{
				this->each(message);
			}
		}

		::testing::TestPartResultArray kept;
		std::function<void(const std::string&)> each;
		std::vector<std::string> messages;
	};

	FailureCapture::FailureCapture(std::function<void(const std::string&)> each) : reporter(std::make_unique<Reporter>(std::move(each))) {}

	// Defined here because unique_ptr can delete a Reporter only where the type is complete.
	FailureCapture::~FailureCapture() = default;

	const std::vector<std::string>& FailureCapture::messages() const
	{
		return this->reporter->messages;
	}

	void ChildChannel::send(const std::string& line)
	{
		writeAll(this->fd, encode('L', line));
	}

	// A signal goes before the exit code. When no status was obtained the defaults give "exit code
	// -1", which does not pass for a clean exit.
	std::string ChildReport::ending() const
	{
		if (this->signal != 0)
		{
			return "signal " + std::to_string(this->signal);
		}
		if (!this->exited || this->exitCode != 0)
		{
			return "exit code " + std::to_string(this->exitCode);
		}
		return "";
	}

	std::string ChildReport::last(const std::string& key) const
	{
		for (auto it = this->lines.rbegin(); it != this->lines.rend(); ++it)
		{
			// The space is part of the comparison: the key "score" finds "score 12" but not
			// "scores 12".
			if (it->compare(0, key.size() + 1, key + " ") == 0)
			{
				return it->substr(key.size() + 1);
			}
		}
		return "";
	}

	ChildReport runInChild(const std::function<void(ChildChannel&)>& body)
	{
		ChildReport report;
		int fds[2];
		if (::pipe(fds) != 0)
		{
			report.failures.push_back("cannot make a pipe");
			return report;
		}
		// Text still in the buffers would be copied by the fork and printed by both processes.
		std::fflush(stdout);
		std::fflush(stderr);
		pid_t child = ::fork();
		if (child < 0)
		{
			::close(fds[0]);
			::close(fds[1]);
			report.failures.push_back("cannot fork");
			return report;
		}
		if (child == 0)
		{
			::close(fds[0]);
			size_t failures = 0;
			{
				const int fd = fds[1];
				FailureCapture capture([fd](const std::string& message) { writeAll(fd, encode('F', message)); });
				ChildChannel channel(fd);
				body(channel);
				failures = capture.messages().size();
			}
			// _exit flushes no stdio buffers, so it is done by hand.
			std::fflush(stdout);
			std::fflush(stderr);
			::close(fds[1]);
			// No static destructors: they belong to the parent's copy of the process.
			::_exit(failures == 0 ? 0 : 1);
		}
		::close(fds[1]);
		// With the parent's own write end closed, read returns 0 once the child's end is gone.
		// Reading comes before waitpid, because a child blocked on a full pipe would never exit.
		std::string received;
		char buffer[4096];
		for (;;)
		{
			ssize_t count = ::read(fds[0], buffer, sizeof(buffer));
			if (count < 0 && errno == EINTR)
			{
				continue;
			}
			if (count <= 0)
			{
				break;
			}
			received.append(buffer, (size_t)count);
		}
		::close(fds[0]);
		int status = 0;
		while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
		{
		}
		if (WIFEXITED(status))
		{
			report.exited = true;
			report.exitCode = WEXITSTATUS(status);
		}
		else if (WIFSIGNALED(status))
		{
			report.signal = WTERMSIG(status);
		}
		size_t start = 0;
		while (start < received.size())
		{
			// A child that died while writing leaves a last record without its line break; what
			// arrived of it is still used.
			size_t end = received.find('\n', start);
			if (end == std::string::npos)
			{
				end = received.size();
			}
			std::string record = received.substr(start, end - start);
			start = end + 1;
			if (record.size() < 2)
			{
				continue;
			}
			(record[0] == 'F' ? report.failures : report.lines).push_back(decode(record.substr(2)));
		}
		return report;
	}
} // namespace driver
