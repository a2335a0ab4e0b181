#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace support
{
	// A fresh folder under the system's temp folder, made the working folder while the object lives;
	// the previous working folder is restored and the folder removed at the end.
	class TempDir
	{
	public:
		TempDir()
		{
			previous = std::filesystem::current_path();
			std::string pattern = (std::filesystem::temp_directory_path() / "dorvik-test-XXXXXX").string();
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::perror("mkdtemp");
				std::abort();
			}
			root = pattern;
			std::filesystem::current_path(root);
		}
		~TempDir()
		{
			std::error_code ignored;
			std::filesystem::current_path(previous, ignored);
			std::filesystem::remove_all(root, ignored);
		}
		TempDir(const TempDir&) = delete;
		TempDir& operator=(const TempDir&) = delete;

		const std::filesystem::path& path() const { return root; }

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
		}

		static std::string read(const std::string& name)
		{
			std::ifstream in(name, std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}

	private:
		std::filesystem::path previous;
		std::filesystem::path root;
	};
}
