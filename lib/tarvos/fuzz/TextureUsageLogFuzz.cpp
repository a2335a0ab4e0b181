// The texture usage log reader over any bytes: every block it keeps names a dataset and at least one
// texture, no name is empty or holds a line break, and the blocks written back the way flush writes
// them read back the same. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/FuzzSupport.h"
#include "tarvos/TextureUsageTracker.h"

namespace
{
	void check(bool condition, const char* what)
	{
		if (!condition)
		{
			std::fprintf(stderr, "texture usage log: %s\n", what);
			std::abort();
		}
	}

	bool isName(const dstr& name)
	{
		return !name.empty() && !name.contains('\n') && !name.contains('\r');
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool silenced = (fuzz::silenceLog(), true);
	(void)silenced;
	using tarvos::TextureUsageTracker;
	darray<TextureUsageTracker::Block> blocks = TextureUsageTracker::_parseLog(dstr(std::string((const char*)data, size)));
	dstr written;
	for (int i = 0; i < blocks.size(); ++i)
	{
		const TextureUsageTracker::Block& block = blocks[i];
		check(isName(block.datasetName), "a dataset name that is empty or holds a line break");
		check(block.textureNames.size() > 0, "a block without textures");
		written += (i > 0 ? "\n\n" : "") + block.datasetName;
		for (const dstr& texture : block.textureNames)
		{
			check(isName(texture), "a texture name that is empty or holds a line break");
			written += "\n" + texture;
		}
	}
	darray<TextureUsageTracker::Block> again = TextureUsageTracker::_parseLog(written);
	check(again.size() == blocks.size(), "blocks written back read back as another number");
	for (int i = 0; i < again.size(); ++i)
	{
		check(again[i].datasetName == blocks[i].datasetName && again[i].textureNames == blocks[i].textureNames,
		      "a block written back reads back otherwise");
	}
	return 0;
}
