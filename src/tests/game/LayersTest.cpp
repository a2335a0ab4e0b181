#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
	// The game's floors as the README draws them: each folder with the folders it must not include,
	// those standing above it.
	struct Floor
	{
		const char* folder;
		std::vector<std::string> above;
	};
	const Floor floors[] = {
	    {"System", {"Menu", "Scene", "Shell"}},
	    {"Menu", {"Shell"}},
	    {"Scene", {"Shell"}},
	};

	TEST(Layers, NoFileOfTheGameIncludesAHeaderOfAFloorAboveIt)
	{
		const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
		for (const Floor& floor : floors)
		{
			SCOPED_TRACE(floor.folder);
			std::filesystem::path root = std::filesystem::path(OLVENA_SOURCE_DIR) / "src" / floor.folder;
			int files = 0;
			for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
			{
				std::string extension = entry.path().extension().string();
				if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
				{
					continue;
				}
				++files;
				std::ifstream stream(entry.path());
				std::string line;
				for (int number = 1; std::getline(stream, line); ++number)
				{
					std::smatch match;
					if (std::regex_search(line, match, include))
					{
						for (const std::string& folder : floor.above)
						{
							EXPECT_NE(folder, match[1].str()) << entry.path().string() << ":" << number << ": " << line;
						}
					}
				}
			}
			// A moved folder must not leave the check looking at nothing.
			EXPECT_GT(files, 0);
		}
	}
} // namespace
