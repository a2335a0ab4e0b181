/*
 * Gives each instance its own folder below the working directory, named by process id and a
 * counter, and deletes it on destruction.
 */
#include "support/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace bindra::test
{
	namespace
	{
		std::atomic<int> counter{0};
	}

	TempFolder::TempFolder() : root(dorvik::format("bindra-test-%d-%d", (int)getpid(), counter++))
	{
		// Process ids are reused, so a folder left by an earlier run could otherwise supply stale
		// files.
		std::filesystem::remove_all(this->root.c_str());
		std::filesystem::create_directories(this->root.c_str());
	}

	TempFolder::~TempFolder()
	{
		// With an error code, a failed removal is ignored instead of throwing from the destructor.
		std::error_code ignored;
		std::filesystem::remove_all(this->root.c_str(), ignored);
	}

	dstr TempFolder::path(const dstr& relative) const
	{
		return this->root + "/" + relative;
	}

	void TempFolder::write(const dstr& relative, const dstr& bytes) const
	{
		std::filesystem::path file(this->path(relative).c_str());
		std::filesystem::create_directories(file.parent_path());
		std::ofstream out(file, std::ios::binary);
		out.write(bytes.data(), (std::streamsize)bytes.size());
	}

	void TempFolder::makeFolder(const dstr& relative) const
	{
		std::filesystem::create_directories(this->path(relative).c_str());
	}
} // namespace bindra::test
