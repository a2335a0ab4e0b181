// olvena_gallery: a picture of every screen of the screen table, in each language at each window size,
// and an index.html that shows them side by side.
//
//   olvena_gallery [--out DIR] [--languages en,de|all] [--sizes 1280x720,960x720] [--jobs N] [--roads a,b]
//
// "all" is every language the staged configuration supports (the driven runs start from its default.cfg).
// Each road runs in a process of its own (the game keeps process-wide singletons), this program started
// again with --run; its console output goes to <out>/<language>/<size>/<road>.log. The run fails when a
// road could not be played to its end (a step, a WARNING or ERROR log line, a crash) or a screen did not
// settle, unless the known-faults list holds that screen ("gallery", "<screen>").
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/support/SupportedLanguages.h"
#include "gallery/Report.h"
#include "support/ChildRun.h"
#include "support/GameDriver.h"
#include "support/ImageEncoders.h"
#include "support/KnownFaults.h"
#include "support/Screens.h"
#include "vessa/Image.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{
	struct Arguments
	{
		std::string out;
		std::vector<std::string> languages = {"en", "de"};
		std::vector<std::string> sizes = {"1280x720", "960x720"};
		std::vector<std::string> roads;
		int jobs = 2;
		// Internal: run one road.
		bool run = false;
	};

	std::vector<std::string> split(const std::string& text, char separator)
	{
		std::vector<std::string> result;
		std::stringstream stream(text);
		std::string part;
		while (std::getline(stream, part, separator))
		{
			if (!part.empty())
			{
				result.push_back(part);
			}
		}
		return result;
	}

	std::vector<std::string> supportedLanguages()
	{
		std::ifstream file(driver::GameDriver::stagedRunFolder() + "/cfg/default.cfg", std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return content::supportedLanguages(text.str());
	}

	bool parseSize(const std::string& size, int& width, int& height)
	{
		return std::sscanf(size.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
	}

	// RGB rows of the RGBA picture: the back buffer's alpha is not part of what a player sees.
	bool writePng(const vessa::Image& picture, const std::string& path)
	{
		support::Bytes rgb((size_t)picture.width * picture.height * 3);
		for (size_t i = 0, n = (size_t)picture.width * picture.height; i < n; ++i)
		{
			for (int k = 0; k < 3; ++k)
			{
				rgb[i * 3 + k] = picture.data[i * 4 + k];
			}
		}
		support::Bytes png = support::encodePng(picture.width, picture.height, 3, rgb);
		std::ofstream file(path, std::ios::binary | std::ios::trunc);
		file.write((const char*)png.data(), (std::streamsize)png.size());
		return (bool)file;
	}

	// One road in this process: pictures and the record of each reached screen.
	int runRoad(const Arguments& arguments)
	{
		const screens::Road* road = nullptr;
		for (const screens::Road& each : screens::roads())
		{
			if (!arguments.roads.empty() && each.name == arguments.roads[0])
			{
				road = &each;
			}
		}
		int width = 0;
		int height = 0;
		if (road == nullptr || arguments.languages.size() != 1 || arguments.sizes.size() != 1 ||
		    !parseSize(arguments.sizes[0], width, height))
		{
			std::fprintf(stderr, "--run wants one road, one language and one size\n");
			return 2;
		}
		const std::string folder = arguments.out + "/" + arguments.languages[0] + "/" + arguments.sizes[0];
		fs::create_directories(folder);
		gallery::RoadRecord record;
		record.road = road->name;
		std::ofstream recordFile(folder + "/" + road->name + ".record", std::ios::trunc);
		// Each line written at once: a road that dies keeps what it reached.
		auto write = [&](const std::string& line)
		{
			recordFile << line << "\n";
			recordFile.flush();
		};
		driver::FailureCapture capture([&](const std::string& message) { write(gallery::recordLine("failure", message)); });
		int firstNumber = 0;
		for (const screens::Place& place : screens::places())
		{
			if (place.road == road && place.index == 0)
			{
				firstNumber = place.number;
			}
		}
		{
			driver::GameDriver game(screens::options(road->start, arguments.languages[0], width, height));
			size_t knownSeen = 0;
			screens::playRoad(game, *road, road->screens.size() - 1,
			                  [&](const screens::Screen& screen, size_t index, const screens::Settling& settling)
			                  {
				                  char id[64];
				                  std::snprintf(id, sizeof(id), "%02d-%s", firstNumber + (int)index, screen.name.c_str());
				                  std::unique_ptr<vessa::Image> picture = game.screenshot();
				                  if (picture == nullptr || !writePng(*picture, folder + "/" + id + ".png"))
				                  {
					                  write(gallery::recordLine("failure", std::string("no picture of ") + id));
				                  }
				                  write(gallery::recordLine("screen", id) + "\t" + (settling.settled ? "1" : "0") + "\t" +
				                        std::to_string(settling.frames) + "\t" + std::to_string(game.frameCount()));
				                  for (const std::string& name : settling.moving)
				                  {
					                  write(gallery::recordLine("moving", name));
				                  }
				                  for (const std::string& name : settling.endless)
				                  {
					                  write(gallery::recordLine("endless", name));
				                  }
				                  // The known faults of the log met on the way to this screen.
				                  std::vector<std::string> known = game.knownFaultLogLines();
				                  for (size_t i = knownSeen; i < known.size(); ++i)
				                  {
					                  write(gallery::recordLine("known", known[i]));
				                  }
				                  knownSeen = known.size();
			                  });
		}
		write(gallery::recordLine("end", road->name));
		return capture.messages().empty() ? 0 : 1;
	}

	struct Job
	{
		std::string road;
		std::string language;
		std::string size;
	};

	pid_t spawnJob(const Arguments& arguments, const Job& job)
	{
		const std::string folder = arguments.out + "/" + job.language + "/" + job.size;
		fs::create_directories(folder);
		const std::string log = folder + "/" + job.road + ".log";
		std::vector<std::string> argv = {"olvena_gallery", "--run",   "--out",  arguments.out, "--languages",
		                                 job.language,     "--sizes", job.size, "--roads",     job.road};
		std::vector<char*> pointers;
		for (std::string& each : argv)
		{
			pointers.push_back(each.data());
		}
		pointers.push_back(nullptr);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
		pid_t pid = -1;
		int error = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		if (error != 0)
		{
			std::fprintf(stderr, "cannot start a road: %s\n", std::strerror(error));
			return -1;
		}
		return pid;
	}

	// Every road of every language and size, a few at a time; then the index and the verdict.
	int runAll(const Arguments& arguments)
	{
		std::vector<Job> jobs;
		for (const std::string& size : arguments.sizes)
		{
			for (const std::string& language : arguments.languages)
			{
				for (const screens::Road& road : screens::roads())
				{
					if (arguments.roads.empty() ||
					    std::find(arguments.roads.begin(), arguments.roads.end(), road.name) != arguments.roads.end())
					{
						jobs.push_back({road.name, language, size});
					}
				}
			}
		}
		std::map<pid_t, Job> running;
		std::map<std::string, std::string> endings;
		size_t next = 0;
		while (next < jobs.size() || !running.empty())
		{
			while (next < jobs.size() && (int)running.size() < arguments.jobs)
			{
				pid_t pid = spawnJob(arguments, jobs[next]);
				if (pid > 0)
				{
					running[pid] = jobs[next];
				}
				++next;
			}
			int status = 0;
			pid_t done = ::waitpid(-1, &status, 0);
			if (done < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				break;
			}
			auto found = running.find(done);
			if (found == running.end())
			{
				continue;
			}
			const Job& job = found->second;
			std::string ending = (WIFEXITED(status) ? (WEXITSTATUS(status) == 0 ? "" : "exit code " + std::to_string(WEXITSTATUS(status)))
			                                        : "signal " + std::to_string(WTERMSIG(status)));
			endings[job.language + "/" + job.size + "/" + job.road] = ending;
			std::printf("%-6s %-10s %-14s %s\n", job.language.c_str(), job.size.c_str(), job.road.c_str(),
			            ending.empty() ? "done" : ending.c_str());
			std::fflush(stdout);
			running.erase(found);
		}
		std::vector<std::string> roadNames;
		for (const Job& job : jobs)
		{
			if (std::find(roadNames.begin(), roadNames.end(), job.road) == roadNames.end())
			{
				roadNames.push_back(job.road);
			}
		}
		gallery::Verdict verdict = gallery::writeIndex(arguments.out, arguments.languages, arguments.sizes, roadNames, endings);
		for (const std::string& line : verdict.problems)
		{
			std::printf("gallery: %s\n", line.c_str());
		}
		for (const std::string& line : verdict.known)
		{
			std::printf("gallery: known fault, not failed: %s\n", line.c_str());
		}
		std::printf("gallery: %d pictures; index: %s/index.html\n", verdict.pictures,
		            fs::absolute(arguments.out).lexically_normal().c_str());
		return verdict.problems.empty() ? 0 : 1;
	}
} // namespace

int main(int argc, char** argv)
{
	Arguments arguments;
	arguments.out = (fs::path(driver::GameDriver::stagedRunFolder()).parent_path() / "gallery").string();
	long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
	arguments.jobs = (int)(cores > 0 ? cores : 2);
	for (int i = 1; i < argc; ++i)
	{
		std::string option = argv[i];
		std::string value = (i + 1 < argc ? argv[i + 1] : "");
		if (option == "--run")
		{
			arguments.run = true;
			continue;
		}
		if (i + 1 >= argc)
		{
			std::fprintf(stderr, "%s wants a value\n", option.c_str());
			return 2;
		}
		++i;
		if (option == "--out")
		{
			// The game works in its run folder: a relative path would be taken from there.
			arguments.out = fs::absolute(value).lexically_normal().string();
		}
		else if (option == "--languages")
		{
			arguments.languages = (value == "all" ? supportedLanguages() : split(value, ','));
			if (arguments.languages.empty())
			{
				std::fprintf(stderr, "no languages in '%s'\n", value.c_str());
				return 2;
			}
		}
		else if (option == "--sizes")
		{
			arguments.sizes = split(value, ',');
		}
		else if (option == "--roads")
		{
			arguments.roads = split(value, ',');
		}
		else if (option == "--jobs")
		{
			arguments.jobs = std::max(1, std::atoi(value.c_str()));
		}
		else
		{
			std::fprintf(stderr, "unknown option %s\n", option.c_str());
			return 2;
		}
	}
	return arguments.run ? runRoad(arguments) : runAll(arguments);
}
