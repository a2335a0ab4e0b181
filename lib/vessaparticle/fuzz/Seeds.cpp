// Writes the starting inputs of the system fuzzer: the test suite's system files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzImage.h"

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	for (const auto& entry : std::filesystem::directory_iterator(VESSAPARTICLE_TEST_DATA))
	{
		if (entry.path().extension() != ".particle")
		{
			continue;
		}
		std::ifstream in(entry.path(), std::ios::binary);
		std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		fuzz::writeSeed(folder, "system", entry.path().filename().c_str(), bytes);
	}
	return 0;
}
