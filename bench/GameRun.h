#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// What the benchmarks that start the whole game share.
namespace bench
{
	// A scratch copy of the run folder with its own per-user and runtime folders, entered for the run.
	class ScratchRun
	{
	public:
		ScratchRun()
		{
			namespace fs = std::filesystem;
			this->previous = fs::current_path();
			std::string pattern = (fs::temp_directory_path() / "olvena-bench-XXXXXX").string();
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::abort();
			}
			this->root = pattern;
			fs::copy(OLVENA_RUN_DIR, this->root / "run", fs::copy_options::recursive);
			fs::create_directories(this->root / "data");
			fs::create_directories(this->root / "runtime");
			::setenv("XDG_DATA_HOME", (this->root / "data").c_str(), 1);
			::setenv("XDG_RUNTIME_DIR", (this->root / "runtime").c_str(), 1);
			if (std::getenv("DISPLAY") == nullptr)
			{
				::setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			::setenv("SDL_AUDIODRIVER", "dummy", 0);
			fs::current_path(this->root / "run");
		}
		~ScratchRun()
		{
			std::error_code ignored;
			std::filesystem::current_path(this->previous, ignored);
			std::filesystem::remove_all(this->root, ignored);
		}
		ScratchRun(const ScratchRun&) = delete;
		ScratchRun& operator=(const ScratchRun&) = delete;

	private:
		std::filesystem::path previous;
		std::filesystem::path root;
	};

	// The process's resident memory now and at its peak, in MB (the kernel's VmRSS and VmHWM).
	struct Memory
	{
		double residentMb = 0.0;
		double peakMb = 0.0;
	};

	inline Memory memory()
	{
		Memory result;
		std::ifstream status("/proc/self/status");
		std::string line;
		while (std::getline(status, line))
		{
			double* field = (line.rfind("VmRSS:", 0) == 0 ? &result.residentMb : line.rfind("VmHWM:", 0) == 0 ? &result.peakMb : nullptr);
			if (field != nullptr)
			{
				*field = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
			}
		}
		return result;
	}

	// The peak starts again from the resident memory now: the benchmarks before in the same process do not count.
	inline void resetPeakMemory()
	{
		std::ofstream("/proc/self/clear_refs") << "5";
	}

	// One frame as the driven runs step it: a fixed 1/60 s.
	inline void frame()
	{
		vessa::updateAsyncTextures();
		vessa::window->checkEvents();
		vessa::window->performUpdate(1.0f / 60.0f);
		vessa::window->getUpdateDelegate()->onPresent();
	}

	// The title scene runs, set up and drawn, with no switch pending.
	inline bool titleShown()
	{
		vantor::SceneManager* scenes = vantor::sceneManager;
		return (scenes != nullptr && scenes->getScene() != nullptr && scenes->getSceneName() == "Scene::Title" &&
		        scenes->getScene()->running && scenes->getNextScene() == nullptr && !scenes->settingUpScene &&
		        !scenes->isLoadingThreadRunning());
	}
} // namespace bench
