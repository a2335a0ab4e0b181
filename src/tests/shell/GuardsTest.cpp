// One copy of the game per per-user folder, whatever happens: a lock that cannot be taken keeps this copy
// off the disk (told once, as for a folder that cannot be written), and the lock of a killed copy dies
// with it. The real program is started where a second copy matters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Shell/Global.h"
#include "support/GameDriver.h"
#include "support/PlayerFiles.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Label.h"

extern char** environ;

namespace
{
	using shell::dialogText;
	using shell::dialogVisible;
	using shell::okDialog;
	namespace fs = std::filesystem;

	std::string userFolder()
	{
		std::string folder = System::Global::makeUserFolderPath().c_str();
		while (!folder.empty() && folder.back() == '/')
		{
			folder.pop_back();
		}
		return folder;
	}

	int countOf(const std::string& text, const std::string& part)
	{
		int count = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		{
			++count;
		}
		return count;
	}

	// The real program in the driver's run folder, with the driver's environment, in a process group of
	// its own; its standard output and error come through a pipe.
	struct Program
	{
		pid_t pid = -1;
		int output = -1;
		std::string text;

		explicit Program(const std::string& folder)
		{
			int out[2];
			if (::pipe2(out, O_CLOEXEC) != 0)
			{
				return;
			}
			this->pid = ::fork();
			if (this->pid == 0)
			{
				::setpgid(0, 0);
				::dup2(out[1], 1);
				::dup2(out[1], 2);
				if (::chdir(folder.c_str()) == 0)
				{
					char program[] = "./olvena";
					char* argv[] = {program, nullptr};
					::execve(program, argv, environ);
				}
				::_exit(127);
			}
			::close(out[1]);
			this->output = out[0];
		}

		~Program()
		{
			if (this->pid > 0)
			{
				::kill(-this->pid, SIGKILL);
				::waitpid(this->pid, nullptr, 0);
			}
			if (this->output >= 0)
			{
				::close(this->output);
			}
		}

		// Reads until the text shows, the output ends or seconds pass; true when it showed.
		bool waitFor(const std::string& wanted, int seconds)
		{
			while (this->text.find(wanted) == std::string::npos)
			{
				struct pollfd ready = {this->output, POLLIN, 0};
				if (::poll(&ready, 1, seconds * 1000) != 1)
				{
					return false;
				}
				char bytes[4096];
				ssize_t count = ::read(this->output, bytes, sizeof(bytes));
				if (count <= 0)
				{
					return false;
				}
				this->text.append(bytes, (size_t)count);
			}
			return true;
		}

		// The exit code once the program ended by itself within seconds, else -1. Waits on a descriptor of
		// the process, which becomes readable when it ends.
		int waitForEnd(int seconds)
		{
			const int process = (int)::syscall(SYS_pidfd_open, this->pid, 0);
			if (process < 0)
			{
				return -1;
			}
			struct pollfd ended = {process, POLLIN, 0};
			const bool done = (::poll(&ended, 1, seconds * 1000) == 1);
			::close(process);
			int status = 0;
			if (!done || ::waitpid(this->pid, &status, 0) != this->pid)
			{
				return -1;
			}
			const pid_t group = this->pid;
			this->pid = -1;
			// Nothing of it stays behind: no child in its process group.
			groupLeft = (::kill(-group, 0) == 0);
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		}

		void kill()
		{
			::kill(-this->pid, SIGKILL);
			::waitpid(this->pid, nullptr, 0);
			this->pid = -1;
		}

		bool groupLeft = false;
	};

	const std::string started = "[ludra] Initializing Ludra";
} // namespace

// instance.lock cannot be taken (a folder stands in its place): the copy runs, but writes nothing into the
// per-user folder, its log included, and tells the player once that nothing is saved.
TEST(GuardsTest, ALockThatCannotBeTakenKeepsTheCopyOffTheFolderAndTellsThePlayerOnce)
{
	driver::Options options;
	options.allowedLogLines = {{"^[ludra] WARNING: Profiles could not be saved: *$", "the folder's lock cannot be taken on purpose"},
	                           {"[trofel] WARNING: Achievements could not be saved!", "the folder's lock cannot be taken on purpose"}};
	options.logFileUnwritable = true;
	driver::GameDriver game(options);
	const std::string folder = userFolder();
	fs::create_directories(folder + "/instance.lock");
	testing::internal::CaptureStderr();
	ASSERT_TRUE(game.start());
	std::vector<driver::Step> steps = {
	    driver::scene("Scene::ProfileNewFirst", 1200), driver::object(okDialog, "text_dialog_0", 600),
	    driver::check("the player is told",
	                  [&](driver::GameDriver& g)
	                  {
		                  EXPECT_EQ(dialogText(g), "Your progress cannot be saved: the folder " + folder + " cannot be written.");
		                  return true;
	                  }),
	    driver::click(okDialog, "button_dialog_0", 300), driver::frames(90),
	    driver::check("told once", [](driver::GameDriver&) { return !dialogVisible(); })};
	EXPECT_TRUE(driver::play(game, steps));
	EXPECT_EQ(0, game.quitThroughOverlay(1200));
	const std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_EQ(1, countOf(errors, "the log goes to standard error only.")) << errors.substr(0, 2000);
	std::vector<std::string> written;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
	{
		written.push_back(entry.path().filename().string());
	}
	EXPECT_EQ(std::vector<std::string>{"instance.lock"}, written);
}

// A copy killed with SIGKILL takes its lock with it: the next start runs at once.
TEST(GuardsTest, TheLockOfAKilledCopyDiesWithItAndTheNextStartRuns)
{
	driver::GameDriver game;
	{
		Program first(game.runFolder());
		ASSERT_TRUE(first.waitFor(started, 120)) << first.text;
		first.kill();
	}
	Program next(game.runFolder());
	EXPECT_TRUE(next.waitFor(started, 120)) << next.text;
	EXPECT_EQ(std::string::npos, next.text.find("already running")) << next.text;
}

// A copy refused because another runs says so and ends by itself, leaving no process of its own behind.
TEST(GuardsTest, ARefusedCopyEndsAndLeavesNoProcessBehind)
{
	driver::GameDriver game;
	Program first(game.runFolder());
	ASSERT_TRUE(first.waitFor(started, 120)) << first.text;
	Program second(game.runFolder());
	EXPECT_EQ(0, second.waitForEnd(60));
	second.waitFor("already running!", 1);
	EXPECT_NE(std::string::npos, second.text.find("Cannot launch 'olvena', already running!")) << second.text;
	EXPECT_FALSE(second.groupLeft);
}
