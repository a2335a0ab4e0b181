// olvena_balance: the restaurant played to its end by the model's competent and slow players, several
// fixed seeds each, every run by olvena_balance_run in a process of its own (the game's singletons are
// process-wide), and the balance report written from their results. It starts no game itself, so its
// output is the report alone.
//
//   olvena_balance [--seeds N] [--pace competent|slow|both] [--jobs J] [--levels N] [--region NAME] [--out FILE]
//
// With --region only that restaurant is played, from a planted player who has finished the ones before it.
//
// Each run writes its results to <out>.runs/<pace>-<seed>.txt and its output, with every decision of its
// player, to the .log beside it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalanceReport.h"
#include "support/PlayRecord.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{
	using Pace = driver::Pace;

	struct Settings
	{
		int seeds = 3;
		std::vector<Pace> paces = {Pace::Competent, Pace::Slow};
		int jobs = 0;
		int levels = 0;
		std::string region;
		std::string out = std::string(OLVENA_BUILD_DIR) + "/balance.md";
	};

	void usage()
	{
		std::fprintf(stderr, "usage: olvena_balance [--seeds N] [--pace competent|slow|both] [--jobs J] [--levels N] [--region NAME] [--out FILE]\n");
	}

	bool parse(int argc, char** argv, Settings& settings)
	{
		for (int i = 1; i < argc; ++i)
		{
			const std::string arg = argv[i];
			const bool hasValue = (i + 1 < argc);
			if (arg == "--seeds" && hasValue)
			{
				settings.seeds = std::max(1, std::atoi(argv[++i]));
			}
			else if (arg == "--jobs" && hasValue)
			{
				settings.jobs = std::max(1, std::atoi(argv[++i]));
			}
			else if (arg == "--levels" && hasValue)
			{
				settings.levels = std::max(0, std::atoi(argv[++i]));
			}
			else if (arg == "--region" && hasValue)
			{
				settings.region = argv[++i];
			}
			else if (arg == "--out" && hasValue)
			{
				settings.out = fs::absolute(argv[++i]).string();
			}
			else if (arg == "--pace" && hasValue)
			{
				const std::string pace = argv[++i];
				if (pace == "competent")
				{
					settings.paces = {Pace::Competent};
				}
				else if (pace == "slow")
				{
					settings.paces = {Pace::Slow};
				}
				else if (pace != "both")
				{
					return false;
				}
			}
			else
			{
				return false;
			}
		}
		return true;
	}

	std::string readWhole(const std::string& path)
	{
		std::ifstream stream(path, std::ios::binary);
		std::stringstream text;
		text << stream.rdbuf();
		return text.str();
	}

	struct Job
	{
		Pace pace;
		unsigned int seed;
		std::string file;
		std::string log;
		std::chrono::steady_clock::time_point started;
	};

	// One run by olvena_balance_run beside this program, its output into the job's log.
	pid_t spawnRun(const Job& job, int levels, const std::string& region)
	{
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
		const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "olvena_balance_run").string();
		std::vector<std::string> args = {program, balance::paceName(job.pace), std::to_string(job.seed), job.file, std::to_string(levels), region};
		std::vector<char*> argv;
		for (std::string& arg : args)
		{
			argv.push_back(arg.data());
		}
		argv.push_back(nullptr);
		pid_t pid = -1;
		if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
		{
			pid = -1;
		}
		posix_spawn_file_actions_destroy(&actions);
		return pid;
	}

	// Runs the jobs, at most jobs at a time; each job's exit status by its result file.
	std::map<std::string, int> runAll(const std::vector<Job>& jobs, int parallel, int levels, const std::string& region)
	{
		std::map<std::string, int> statuses;
		std::map<pid_t, const Job*> running;
		size_t next = 0;
		while (next < jobs.size() || !running.empty())
		{
			while (next < jobs.size() && (int)running.size() < parallel)
			{
				const Job& job = jobs[next++];
				const pid_t pid = spawnRun(job, levels, region);
				if (pid < 0)
				{
					std::fprintf(stderr, "cannot start the %s run of seed %u\n", balance::paceName(job.pace), job.seed);
					statuses[job.file] = -1;
					continue;
				}
				running[pid] = &job;
			}
			if (running.empty())
			{
				continue;
			}
			int status = 0;
			const pid_t done = ::waitpid(-1, &status, 0);
			auto found = running.find(done);
			if (found == running.end())
			{
				continue;
			}
			const Job& job = *found->second;
			running.erase(found);
			const int code = (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
			statuses[job.file] = code;
			const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - job.started).count();
			std::fprintf(stderr, "%s run, seed %u: %s after %.0f s (%s)\n", balance::paceName(job.pace), job.seed,
			             code == 0 ? "done" : "FAILED", seconds, job.log.c_str());
		}
		return statuses;
	}

	void setDefault(const char* name, const char* value)
	{
		::setenv(name, value, 0);
	}

	int parent(const Settings& settings)
	{
		// Headless: off-screen video with the software renderer, no sound; a sanitizer build's leak
		// checker would trip over the GL driver.
		setDefault("SDL_VIDEODRIVER", "offscreen");
		setDefault("SDL_AUDIODRIVER", "dummy");
		setDefault("LIBGL_ALWAYS_SOFTWARE", "1");
		setDefault("ASAN_OPTIONS", "detect_leaks=0:intercept_tls_get_addr=0");
		const std::string folder = settings.out + ".runs";
		fs::create_directories(folder);
		std::vector<Job> jobs;
		for (Pace pace : settings.paces)
		{
			for (int seed = 1; seed <= settings.seeds; ++seed)
			{
				const std::string base = folder + "/" + balance::paceName(pace) + "-" + std::to_string(seed);
				fs::remove(base + ".txt");
				jobs.push_back({pace, (unsigned int)seed, base + ".txt", base + ".log", std::chrono::steady_clock::now()});
			}
		}
		const int parallel = (settings.jobs > 0 ? settings.jobs : std::max(1, (int)std::thread::hardware_concurrency()));
		for (Job& job : jobs)
		{
			job.started = std::chrono::steady_clock::now();
		}
		std::map<std::string, int> statuses = runAll(jobs, parallel, settings.levels, settings.region);
		std::vector<balance::Run> runs;
		bool allRan = true;
		for (const Job& job : jobs)
		{
			balance::Run run;
			run.pace = job.pace;
			run.seed = job.seed;
			if (!balance::decode(readWhole(job.file), run))
			{
				run.failure = "no results (see " + job.log + ")";
			}
			else if (statuses[job.file] != 0 && run.completed)
			{
				// It played to the end, but its log or its checks found faults.
				run.failure = "finished with test failures (see " + job.log + ")";
			}
			allRan = allRan && run.completed && statuses[job.file] == 0;
			runs.push_back(run);
		}
		const std::string text = balance::report(runs);
		std::cout << text;
		std::ofstream(settings.out, std::ios::binary | std::ios::trunc) << text;
		std::fprintf(stderr, "written to %s\n", settings.out.c_str());
		return allRan ? 0 : 1;
	}
} // namespace

int main(int argc, char** argv)
{
	Settings settings;
	if (!parse(argc, argv, settings))
	{
		usage();
		return 2;
	}
	return parent(settings);
}
