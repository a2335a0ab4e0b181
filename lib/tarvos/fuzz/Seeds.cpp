// Writes the starting inputs of the texture usage log fuzzer: logs as flush writes them, one from
// another system's line ends, and the short and empty blocks the reader skips.
#include "support/FuzzSupport.h"

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	fuzz::writeSeed(folder, "textureusagelog", "one-block.tul", std::string("kitchen\napple\nbread"));
	fuzz::writeSeed(folder, "textureusagelog", "two-blocks.tul", std::string("kitchen\napple\nbread\n\nmenu\nbutton\nframe"));
	fuzz::writeSeed(folder, "textureusagelog", "crlf.tul", std::string("kitchen\r\napple\r\n\r\nmenu\r\nbutton\r\n"));
	fuzz::writeSeed(folder, "textureusagelog", "short.tul", std::string("kitchen\n\n\n\nmenu\n\nbutton\n"));
	return 0;
}
