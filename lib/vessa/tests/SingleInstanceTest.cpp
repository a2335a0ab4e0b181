/*
 * Checks that a program takes a lock tied to its name or data folder, that a second taker is
 * refused with a warning box, and that closing frees the lock. The in-process tests point
 * XDG_RUNTIME_DIR at a private folder, swap in a message box that records its text, call
 * checkSingleInstance several times and compare the recorded texts at the end. The last test
 * starts real processes and talks to them through pipes, because the warning on standard error and
 * the release at process end only show there. The environment and the recorded texts belong to the
 * whole process, so tests prepare them before use.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "MessageBoxText.h"
#include "platform/SDL2/SDL2_Services.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/Platform.h"
#include "vessa/vessa.h"

extern char** environ;

namespace
{
	// Points $XDG_RUNTIME_DIR at a folder of its own while it lives.
	class RuntimeFolder
	{
	public:
		RuntimeFolder()
		{
			const char* previous = std::getenv("XDG_RUNTIME_DIR");
			// Unset and empty are kept apart, so that the destructor can remove a variable that
			// was not there before instead of leaving an empty one.
			this->hadPrevious = (previous != nullptr);
			this->previous = (previous != nullptr ? previous : "");
			std::string pattern = (std::filesystem::temp_directory_path() / "vessa-runtime-XXXXXX").string();
			// mkdtemp replaces the X's in place, so it needs a writable string, and pattern holds
			// the real folder name afterwards.
			EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
			this->path = pattern;
			::setenv("XDG_RUNTIME_DIR", this->path.c_str(), 1);
		}
		~RuntimeFolder()
		{
			if (this->hadPrevious)
			{
				::setenv("XDG_RUNTIME_DIR", this->previous.c_str(), 1);
			}
			else
			{
				::unsetenv("XDG_RUNTIME_DIR");
			}
			// The overload with an error code does not throw when removing fails; an exception
			// leaving a destructor would end the whole test run.
			std::error_code ignored;
			std::filesystem::remove_all(this->path, ignored);
		}

		std::string path;

	private:
		bool hadPrevious;
		std::string previous;
	};

	// One entry for each box, as "title|message|button count|kind". It outlives a single test, so
	// tests clear it before they install the recorder.
	std::vector<std::string> shownTexts;

	int recordingShow(const SDL_MessageBoxData* data, int* buttonId)
	{
		shownTexts.push_back(std::string(data->title) + "|" + data->message + "|" + std::to_string(data->numbuttons) + "|" +
		                     ((data->flags & SDL_MESSAGEBOX_WARNING) != 0 ? "warning" : "other"));
		*buttonId = 0;
		// Zero is SDL's success value, so the caller takes the box as shown and answered.
		return 0;
	}
} // namespace

TEST(SingleInstanceTest, ASecondLockOnTheSameNameIsRefusedWithTheWarningBox)
{
	RuntimeFolder folder;
	support::LogCapture log;
	shownTexts.clear();
	vessa::detail::setSdlShowMessageBox(recordingShow);
	// With an empty name the second argument decides. Its backslashes count as slashes, which is
	// why the next call meets the same lock.
	EXPECT_TRUE(vessa::checkSingleInstance("", "C:\\Games\\Kitchen\\kitchen.exe"));
	// Same text, given as the name this time: the same program.
	EXPECT_FALSE(vessa::checkSingleInstance("C:/Games/Kitchen/kitchen.exe", "ignored"));
	// Another spelling of the same folder is another program.
	EXPECT_TRUE(vessa::checkSingleInstance("C:/Games/Kitchen/./kitchen.exe", ""));
	vessa::closeSingleInstance();
	// This name was locked first, with another lock taken in between, so one close must leave no
	// earlier lock behind.
	EXPECT_TRUE(vessa::checkSingleInstance("C:/Games/Kitchen/kitchen.exe", "")) << "closing releases the lock";
	vessa::closeSingleInstance();
	vessa::detail::setSdlShowMessageBox(nullptr);
	// The accepted calls show no box; the single refusal shows one, with one button.
	EXPECT_EQ(shownTexts, std::vector<std::string>{"Warning|Cannot launch 'C:/Games/Kitchen/kitchen.exe', already running!|1|warning"});
}

TEST(SingleInstanceTest, WithoutAnyNameTheExecutablePathDecides)
{
	RuntimeFolder folder;
	support::LogCapture log;
	shownTexts.clear();
	vessa::detail::setSdlShowMessageBox(recordingShow);
	EXPECT_TRUE(vessa::checkSingleInstance("", ""));
	// Passing the path openly and being refused proves that the call with two empty texts had
	// locked exactly that path.
	EXPECT_FALSE(vessa::checkSingleInstance("", vessa::getExecutablePath()));
	vessa::closeSingleInstance();
	vessa::detail::setSdlShowMessageBox(nullptr);
	// A long path is wrapped to the box's width.
	EXPECT_EQ(shownTexts, std::vector<std::string>{"Warning|" +
	                                               std::string(vessa::detail::wrapMessageText(
	                                                   "Cannot launch '" + vessa::getExecutablePath() + "', already running!")) +
	                                               "|1|warning"});
}

TEST(SingleInstanceTest, ALockThatCannotBeTakenDoesNotStopTheProgram)
{
	// Must come before the override below: its destructor puts back the value found before the
	// test, and its new, empty folder guarantees that "missing" does not exist.
	RuntimeFolder folder;
	::setenv("XDG_RUNTIME_DIR", (folder.path + "/missing").c_str(), 1);
	shownTexts.clear();
	vessa::detail::setSdlShowMessageBox(recordingShow);
	EXPECT_TRUE(vessa::checkSingleInstance("unlockable", ""));
	// A second success shows that the first call held no lock: failing to lock is not treated as
	// "already running".
	EXPECT_TRUE(vessa::checkSingleInstance("unlockable", ""));
	vessa::detail::setSdlShowMessageBox(nullptr);
	EXPECT_TRUE(shownTexts.empty());
}

TEST(SingleInstanceTest, CopiesSharingADataFolderExcludeEachOtherAndNoOthers)
{
	RuntimeFolder runtime;
	support::TempDir scratch(support::TempDir::belowWorkingFolder);
	std::string root = std::filesystem::absolute(scratch.path().c_str()).string();
	std::string mine = root + "/mine";
	std::string other = root + "/other";
	std::filesystem::create_directories(mine);
	std::filesystem::create_directories(other);
	support::LogCapture log;
	shownTexts.clear();
	vessa::detail::setSdlShowMessageBox(recordingShow);
	struct Step
	{
		const char* what;
		const char* name;
		std::string folder;
		bool runs;
	};
	// Rows run in order and no lock is released between them. Row one takes mine; rows two and
	// three reach the same folder, since root/./other/../mine/ resolves to root/mine. Row four
	// repeats the name of row one and still runs, so with a data folder given the name does not
	// exclude anybody.
	const std::vector<Step> steps = {
	    {"the first copy", "olvena", mine, true},
	    {"another program name on the same folder", "kitchen", mine, false},
	    {"the same folder written differently", "olvena", root + "/./other/../mine/", false},
	    {"another folder", "olvena", other, true},
	    {"a folder that does not exist", "olvena", root + "/missing", true},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.what);
		EXPECT_EQ(vessa::checkSingleInstance(step.name, "", step.folder), step.runs);
	}
	EXPECT_TRUE(std::filesystem::exists(mine + "/instance.lock"));
	// Only the owner may read and write the lock file (0600). The mask keeps just the nine
	// permission bits.
	EXPECT_EQ(std::filesystem::status(mine + "/instance.lock").permissions() & std::filesystem::perms::all,
	          std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
	// Without a runtime folder a lock another user's game holds in /tmp under the same name is no
	// matter: the data folder decides.
	::unsetenv("XDG_RUNTIME_DIR");
	int stranger = -1;
	// Asked for after the variable is unset, because the path depends on the environment at the
	// time of the call.
	std::string sharedLock = vessa::detail::lockFilePath("olvena");
	// Kept instead of asserted: the file in /tmp is shared with the rest of the machine and may
	// already be held. Only a lock taken here may be released and its file removed below.
	bool strangerHolds = (vessa::detail::acquireLock(sharedLock, stranger) == vessa::detail::LockResult::Acquired);
	// The folder does not exist yet and the name is locked by the stranger, and still the program
	// may run. The same call must succeed again once the folder is there.
	EXPECT_TRUE(vessa::checkSingleInstance("olvena", "", root + "/third"));
	std::filesystem::create_directories(root + "/third");
	EXPECT_TRUE(vessa::checkSingleInstance("olvena", "", root + "/third"));
	if (strangerHolds)
	{
		vessa::detail::releaseLock(stranger);
		std::filesystem::remove(sharedLock);
	}
	vessa::closeSingleInstance();
	EXPECT_TRUE(vessa::checkSingleInstance("kitchen", "", mine)) << "closing releases the lock";
	vessa::closeSingleInstance();
	vessa::detail::setSdlShowMessageBox(nullptr);
	// The two refusals are rows two and three of the table. Each box names the copy that was
	// refused, so row two says 'kitchen' although 'olvena' holds the folder.
	EXPECT_EQ(shownTexts, (std::vector<std::string>{"Warning|Cannot launch 'kitchen', already running!|1|warning",
	                                                "Warning|Cannot launch 'olvena', already running!|1|warning"}));
}

TEST(SingleInstanceTest, LockFilesAreNamedFromTheWholeName)
{
	RuntimeFolder folder;
	struct Case
	{
		const char* name;
		const char* expectedStart;
	};
	// Only the last part of the path is kept, and blanks and brackets become underscores: "my game
	// (1).bin" gives "my_game__1_.bin". A name that is empty or starts with a dot gets "program"
	// in front.
	const Case cases[] = {
	    {"/opt/olvena/bin/kitchen", "kitchen-"},
	    {"/home/me/kitchen", "kitchen-"},
	    {"/a/b/my game (1).bin", "my_game__1_.bin-"},
	    {"/a/.hidden", "program.hidden-"},
	    {"", "program-"},
	};
	// The first two cases share the start "kitchen-", so comparing with earlier paths proves that
	// the rest of the file name depends on the folder too.
	std::vector<std::string> seen;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string path = vessa::detail::lockFilePath(c.name);
		// The same name must give the same path each time, or two copies would lock different
		// files.
		EXPECT_EQ(vessa::detail::lockFilePath(c.name), path);
		// rfind from position 0 is a "starts with" test. It is an ASSERT because the substr below
		// relies on this prefix.
		ASSERT_EQ(path.rfind(folder.path + "/", 0), 0u) << path;
		std::string file = path.substr(folder.path.size() + 1);
		EXPECT_EQ(file.rfind(c.expectedStart, 0), 0u) << file;
		// The start, eight more characters and ".lock": for "kitchen-" that is 8 + 8 + 5 = 21.
		EXPECT_EQ(file.size(), std::string(c.expectedStart).size() + 8 + 5) << file;
		EXPECT_EQ(file.substr(file.size() - 5), ".lock");
		for (const std::string& other : seen)
		{
			EXPECT_NE(other, path);
		}
		seen.push_back(path);
	}
	::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
	// A relative runtime folder is passed over for /tmp; it would mean another place for each
	// working folder.
	EXPECT_EQ(std::string(vessa::detail::lockFilePath("/x/kitchen")).rfind("/tmp/kitchen-", 0), 0u);
}

namespace
{
	// One started copy of the stand-in program, with pipes on its standard streams.
	class Copy
	{
	public:
		pid_t pid = -1;
		int input = -1;
		int output = -1;
		int error = -1;
		std::string out;
		std::string err;

		Copy(const std::string& program, const std::string& runtimeFolder, bool keepInputOpen)
		{
			int in[2];
			int outPipe[2];
			int errPipe[2];
			// Close-on-exec keeps these ends out of copies started later. Otherwise the second
			// copy would inherit the write end of the first one's input, and closing it here would
			// not end that input. The dup2 actions below give the child its streams without the
			// flag.
			EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
			EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
			EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
			posix_spawn_file_actions_t actions;
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_adddup2(&actions, in[0], 0);
			posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
			posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
			// No display: the warning box falls back to standard error instead of waiting for a click.
			std::vector<std::string> environment;
			for (char** entry = environ; *entry != nullptr; ++entry)
			{
				std::string text = *entry;
				if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0 && text.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
				    text.rfind("SDL_VIDEODRIVER=", 0) != 0)
				{
					environment.push_back(text);
				}
			}
			environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
			environment.push_back("SDL_VIDEODRIVER=offscreen");
			// Filled only after environment is complete: a further push_back could move the
			// strings and leave these pointers dangling.
			std::vector<char*> envp;
			for (std::string& text : environment)
			{
				envp.push_back(text.data());
			}
			envp.push_back(nullptr);
			std::string programCopy = program;
			char* argv[] = {programCopy.data(), nullptr};
			EXPECT_EQ(posix_spawn(&this->pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
			// The child has its own ends by now. The parent must drop its copies of the write
			// ends, or reading would never reach the end of the streams and finish() would not
			// return.
			posix_spawn_file_actions_destroy(&actions);
			::close(in[0]);
			::close(outPipe[1]);
			::close(errPipe[1]);
			this->input = in[1];
			this->output = outPipe[0];
			this->error = errPipe[0];
			if (!keepInputOpen)
			{
				this->closeInput();
			}
		}
		~Copy()
		{
			this->closeInput();
			// The guard matters: kill with -1 would signal every process this user may signal.
			// finish() sets -1 once the child is collected.
			if (this->pid > 0)
			{
				::kill(this->pid, SIGKILL);
				::waitpid(this->pid, nullptr, 0);
			}
			::close(this->output);
			::close(this->error);
		}

		void closeInput()
		{
			if (this->input >= 0)
			{
				::close(this->input);
				this->input = -1;
			}
		}

		// Reads both streams until stdout holds the line, the copy ends, or a minute passes.
		bool waitForLine(const std::string& line)
		{
			auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (std::chrono::steady_clock::now() < deadline)
			{
				// The line break is part of the search, so a line that has arrived only in part
				// does not count.
				if (this->out.find(line + "\n") != std::string::npos)
				{
					return true;
				}
				if (!this->readSome(200))
				{
					return (this->out.find(line + "\n") != std::string::npos);
				}
			}
			return false;
		}

		// Reads until both streams end, then the exit code (-1 when it did not end normally).
		int finish()
		{
			// Reads to the end before waiting, because a child blocked on a full pipe would never
			// exit. There is no time limit, so the copy must end by itself or have its input
			// closed first.
			while (this->readSome(1000))
			{
			}
			int status = 0;
			::waitpid(this->pid, &status, 0);
			this->pid = -1;
			return (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
		}

	private:
		bool outputOpen = true;
		bool errorOpen = true;

		// False once both streams have ended.
		bool readSome(int timeoutMs)
		{
			if (!this->outputOpen && !this->errorOpen)
			{
				return false;
			}
			// poll skips negative descriptors, so a stream that has ended no longer wakes it.
			struct pollfd fds[2] = {{this->outputOpen ? this->output : -1, POLLIN, 0}, {this->errorOpen ? this->error : -1, POLLIN, 0}};
			if (::poll(fds, 2, timeoutMs) <= 0)
			{
				return true;
			}
			char buffer[4096];
			// Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the
			// read that then returns 0 marks the end.
			if (fds[0].revents != 0)
			{
				ssize_t count = ::read(this->output, buffer, sizeof(buffer));
				if (count > 0)
				{
					this->out.append(buffer, (size_t)count);
				}
				else
				{
					this->outputOpen = false;
				}
			}
			if (fds[1].revents != 0)
			{
				ssize_t count = ::read(this->error, buffer, sizeof(buffer));
				if (count > 0)
				{
					this->err.append(buffer, (size_t)count);
				}
				else
				{
					this->errorOpen = false;
				}
			}
			return true;
		}
	};

	// Resolves links, so that the program is started by the same path the expected warning names;
	// falls back to the given path on failure.
	std::string realPath(const std::string& path)
	{
		char buffer[PATH_MAX];
		return (::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path);
	}
} // namespace

TEST(SingleInstanceTest, ASecondCopyOfTheProgramWarnsAndEnds)
{
	RuntimeFolder folder;
	std::string program = realPath(VESSA_TESTAPP_PATH);
	std::string warning = "Warning: Cannot launch '" + program + "', already running!\n";

	Copy first(program, folder.path, true);
	// READY shows that the first copy is past its check and holds the lock; starting the second
	// earlier would be a race.
	ASSERT_TRUE(first.waitForLine("READY")) << first.out << first.err;

	// Its input stays open, so it must end because of the refusal and not because its input ended.
	Copy second(program, folder.path, true);
	EXPECT_EQ(second.finish(), 0);
	EXPECT_NE(second.err.find(warning), std::string::npos) << second.err;
	EXPECT_EQ(second.out.find("READY"), std::string::npos) << second.out;

	// The same program at another path is another program.
	std::string elsewhere = folder.path + "/elsewhere";
	std::filesystem::copy_file(program, elsewhere);
	// Shares the runtime folder with the first copy, which is still running, so only the path can
	// make the difference.
	Copy other(elsewhere, folder.path, false);
	EXPECT_EQ(other.finish(), 0);
	EXPECT_NE(other.out.find("READY\n"), std::string::npos) << other.out << other.err;

	first.closeInput();
	// Waits for the process to be gone, which the third start relies on, and collects all of its
	// error text for the next check.
	EXPECT_EQ(first.finish(), 0);
	EXPECT_EQ(first.err.find("already running"), std::string::npos) << first.err;

	// Once the first copy has ended the program starts again.
	Copy third(program, folder.path, false);
	EXPECT_EQ(third.finish(), 0);
	EXPECT_NE(third.out.find("READY\n"), std::string::npos) << third.out << third.err;
}
