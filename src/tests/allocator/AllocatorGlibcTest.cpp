#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
	// Bytes in blocks mapped on their own.
	size_t mappedBytes()
	{
		return mallinfo2().hblkhd;
	}

	// A block of size bytes made and written on a thread of its own, as a picture decoder does.
	std::unique_ptr<char[]> decodeOnThread(size_t size)
	{
		std::unique_ptr<char[]> block;
		std::thread decoder(
		    [&block, size]()
		    {
			    block.reset(new char[size]);
			    std::memset(block.get(), 0x5A, size);
		    });
		decoder.join();
		return block;
	}
} // namespace

// A decoded background (1280 x 720, four bytes a pixel) is mapped on its own, so that freeing it once uploaded gives
// its pages back at once; blocks of a screen's usual sizes stay on the heap, to be taken again without a fault.
TEST(AllocatorGlibc, PictureSizedBlocksGoBackToTheSystemWhenFreedSmallerOnesStay)
{
	struct Case
	{
		size_t size;
		bool mapped;
	};
	const Case cases[] = {{1280u * 720u * 4u, true}, {8u * 1024u * 1024u, true}, {512u * 1024u, false}, {1024u * 1024u, false}};
	for (const Case& c : cases)
	{
		const size_t before = mappedBytes();
		std::unique_ptr<char[]> block = decodeOnThread(c.size);
		const size_t held = mappedBytes();
		if (c.mapped)
		{
			EXPECT_GE(held, before + c.size) << c.size;
		}
		else
		{
			EXPECT_EQ(held, before) << c.size;
		}
		block.reset();
		EXPECT_EQ(mappedBytes(), before) << c.size;
	}
}
