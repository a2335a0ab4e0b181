// Writes the starting inputs of the dataset and texts fuzzers: the test suite's dataset files and
// texts files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzImage.h"

// Walks the test data tree and passes each dataset or texts file, byte for byte, to the seed
// writer under a name made from its relative path.
int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	for (const auto& entry : std::filesystem::recursive_directory_iterator(VESSAUI_TEST_DATA))
	{
		if (!entry.is_regular_file())
		{
			continue;
		}
		std::string extension = entry.path().extension().string();
		const char* kind = (extension == ".gui" || extension == ".dts" ? "dataset" : (extension == ".txt" ? "texts" : nullptr));
		if (kind == nullptr)
		{
			continue;
		}
		std::ifstream in(entry.path(), std::ios::binary);
		// The parentheses around the first iterator keep this from being parsed as a function
		// declaration.
		std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::string name = std::filesystem::relative(entry.path(), VESSAUI_TEST_DATA).string();
		// Folders become part of the name: x/a.gui and y/a.gui give x_a.gui and y_a.gui.
		for (char& c : name)
		{
			c = (c == '/' ? '_' : c);
		}
		fuzz::writeSeed(folder, kind, name.c_str(), bytes);
	}
	return 0;
}
