// Writes the starting inputs of the WAV and Ogg fuzzers: small valid files of the layouts the
// readers take, so that mutations start deep inside them.
#include "FuzzAudio.h"
#include "support/AudioFiles.h"

int main(int argc, char** argv)
{
	using support::WavBuilder;
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	const std::string pcm = WavBuilder::samples(200);
	const std::string list = "INFOISFT" + WavBuilder::le32(3) + "abc";

	fuzz::writeSeed(folder, "wav", "stereo16", support::makeWav(2, 44100, 16, pcm));
	fuzz::writeSeed(folder, "wav", "mono8", support::makeWav(1, 8000, 8, WavBuilder::samples(33)));
	fuzz::writeSeed(folder, "wav", "list-two-data",
	                WavBuilder().format(1, 22050, 16).chunk("LIST", list).data(pcm).data(pcm.substr(0, 11)).bytes());
	fuzz::writeSeed(folder, "wav", "trailing-list", WavBuilder().format(2, 44100, 16).data(pcm).chunk("LIST", list).bytes());

	fuzz::writeSeed(folder, "ogg", "stereo", support::encodeOgg(2, 44100, 3000));
	fuzz::writeSeed(folder, "ogg", "mono", support::encodeOgg(1, 8000, 1500));
	// Opens, but the decoder refuses its setup at the first seek (reading on would divide by zero in it).
	fuzz::writeSeed(folder, "ogg", "refused-setup", support::makeRefusedSetupOgg());
	fuzz::writeSeed(folder, "ogg", "chained-refused-setup", support::encodeOgg(1, 8000, 1500) + support::makeRefusedSetupOgg());
	return 0;
}
