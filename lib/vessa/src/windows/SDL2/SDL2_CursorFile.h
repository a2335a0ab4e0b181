#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Cursor files read without the system: ".cur"/".ico" (one shape) and ".ani" (RIFF "ACON",
// an animation of such shapes). Every size and count is checked against the bytes present.
namespace vessa::detail
{
	// One shape in straight (not premultiplied) 0xAARRGGBB pixels, top row first.
	struct CursorImage
	{
		int width = 0;
		int height = 0;
		int hotX = 0;
		int hotY = 0;
		std::vector<uint32_t> pixels;
	};

	// The shapes and the order they are shown in: step i shows frames[steps[i]] for jiffies[i]
	// sixtieths of a second. A still cursor has one frame and one step.
	struct CursorAnimation
	{
		std::vector<CursorImage> frames;
		std::vector<int> steps;
		std::vector<int> jiffies;

		bool isAnimated() const { return (this->steps.size() > 1); }
	};

	// The step shown this many milliseconds after the start of an animation whose steps last
	// these jiffies; the animation repeats.
	int cursorStepAt(const std::vector<int>& jiffies, uint64_t milliseconds);

	// The entry nearest 32 x 32 of a ".cur" or ".ico" file; false for anything malformed.
	bool readCursorImage(const unsigned char* data, size_t size, CursorImage& image);
	// An ".ani" file; false for anything malformed, a missing frame or a step naming no frame.
	bool readCursorAnimation(const unsigned char* data, size_t size, CursorAnimation& animation);
	// Either kind, told apart by the first bytes.
	bool readCursorFile(const unsigned char* data, size_t size, CursorAnimation& animation);
} // namespace vessa::detail
