// Writes the starting inputs of the PVR and WebP fuzzers: small valid files of each kind.
#include "FuzzImage.h"
#include "support/PvrFiles.h"
#include "support/WebpFiles.h"

namespace
{
	using support::Bytes;

	// count PVRTC words with varied modulation and colours, both colour modes among them.
	Bytes words(size_t count)
	{
		std::vector<std::pair<uint32_t, uint32_t>> list;
		for (size_t i = 0; i < count; ++i)
		{
			const uint32_t colors = (i % 2 == 0 ? 0x801FFC00u : 0x31A45F8Au) ^ (uint32_t)(i * 0x01010101u);
			list.push_back({(uint32_t)(0xE41BA5C3u * (i + 1)), colors});
		}
		return support::pvrtcWords(list);
	}
} // namespace

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);

	// Bytes of the first surface: sides padded to 8 x 8 (16 x 8 at two bits), 8 bytes a word.
	fuzz::writeSeed(folder, "pvr", "4bpp-8x8", support::makePvr({8, 8, 4, 0}, words(4)));
	fuzz::writeSeed(folder, "pvr", "4bpp-4x4", support::makePvr({4, 4, 4, 0}, words(4)));
	fuzz::writeSeed(folder, "pvr", "4bpp-32x16", support::makePvr({32, 16, 4, 0}, words(32)));
	fuzz::writeSeed(folder, "pvr", "2bpp-16x8", support::makePvr({16, 8, 2, 13}, words(4)));
	fuzz::writeSeed(folder, "pvr", "2bpp-32x32", support::makePvr({32, 32, 2, 0}, words(32)));

	fuzz::writeSeed(folder, "webp", "lossless-rgba", support::encodeWebp(13, 7, 4, support::webpPixels(13, 7, 4)));
	fuzz::writeSeed(folder, "webp", "lossless-rgb", support::encodeWebp(9, 5, 3, support::webpPixels(9, 5, 3)));
	fuzz::writeSeed(folder, "webp", "lossy-rgba", support::encodeWebp(16, 9, 4, support::webpPixels(16, 9, 4), false));
	fuzz::writeSeed(folder, "webp", "lossy-rgb", support::encodeWebp(24, 16, 3, support::webpPixels(24, 16, 3), false));
	return 0;
}
