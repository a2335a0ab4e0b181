#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dorvik/String.h"

namespace support
{
	// A fresh folder removed with everything in it at the end. By default it lies under the system's
	// temp folder and is the working folder while the object lives (the previous one comes back);
	// belowWorkingFolder leaves the working folder alone and names the folder relative to it, so its
	// paths are resource paths.
	class TempDir
	{
	public:
		enum Place
		{
			entered,
			belowWorkingFolder
		};

		explicit TempDir(Place place = entered) : place(place)
		{
			std::string pattern = "olvena-test-XXXXXX";
			if (place == entered)
			{
				this->previous = std::filesystem::current_path();
				pattern = (std::filesystem::temp_directory_path() / pattern).string();
			}
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::perror("mkdtemp");
				std::abort();
			}
			this->root = pattern;
			if (place == entered)
			{
				std::filesystem::current_path(this->root.c_str());
			}
		}
		~TempDir()
		{
			std::error_code ignored;
			if (this->place == entered)
			{
				std::filesystem::current_path(this->previous, ignored);
			}
			std::filesystem::remove_all(this->root.c_str(), ignored);
		}
		TempDir(const TempDir&) = delete;
		TempDir& operator=(const TempDir&) = delete;

		// The folder's path (absolute when entered), or that of a path inside it.
		const dstr& path() const { return this->root; }
		dstr path(const dstr& relative) const { return this->root + "/" + relative; }

		void makeFolder(const dstr& relative) const { std::filesystem::create_directories(this->path(relative).c_str()); }

		// Writes the bytes to a file relative to the working folder, creating its folders.
		static void write(const std::string& name, const std::string& bytes)
		{
			std::filesystem::path file(name);
			if (file.has_parent_path())
			{
				std::filesystem::create_directories(file.parent_path());
			}
			std::ofstream out(file, std::ios::binary | std::ios::trunc);
			out.write(bytes.data(), (std::streamsize)bytes.size());
			if (!out.good())
			{
				ADD_FAILURE() << "cannot write " << name;
			}
		}

		static std::string read(const std::string& name)
		{
			std::ifstream in(name, std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}

	private:
		Place place;
		std::filesystem::path previous;
		dstr root;
	};
} // namespace support
