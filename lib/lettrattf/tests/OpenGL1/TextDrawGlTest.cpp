/*
 * Draws one line of formatted text with an icon through the OpenGL back-end, takes a screenshot
 * and checks that each colour lies where the layout puts its word. The fixture writes a small PNG
 * into a temporary icon folder, opens the window and starts the text libraries; TearDown undoes it
 * all. The PNG is put together by hand from chunks, checksums and a stored deflate block, so the
 * icon's size and colour are known exactly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Util.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/FontTtf.h"
#include "lettrattf/lettrattf.h"
#include "support/KeepGlLoaded.h"
#include "support/RequireDisplay.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace
{
	const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const int screenWidth = 320;
	const int screenHeight = 64;

	void putBigEndian(std::string& out, uint32_t value)
	{
		// Highest byte first, as PNG and zlib want it: 264 becomes 00 00 01 08.
		for (int shift = 24; shift >= 0; shift -= 8)
		{
			out += (char)((value >> shift) & 0xFF);
		}
	}

	void putChunk(std::string& out, const char* type, const std::string& data)
	{
		// The length counts the data alone, while the CRC covers the type and the data.
		putBigEndian(out, (uint32_t)data.size());
		std::string body = std::string(type, 4) + data;
		out += body;
		putBigEndian(out, dorvik::crc32(body.data(), body.size()));
	}

	// A solid RGBA PNG: one stored (uncompressed) deflate block, small enough for one block.
	std::string solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b)
	{
		std::string raw;
		for (int y = 0; y < height; ++y)
		{
			// Each PNG row starts with a filter byte, and 0 means unfiltered. An 8 by 8 image
			// gives 8 * (1 + 32) = 264 bytes.
			raw += '\0';
			for (int x = 0; x < width; ++x)
			{
				raw += (char)r;
				raw += (char)g;
				raw += (char)b;
				raw += (char)255;
			}
		}
		// The Adler-32 of the uncompressed bytes, which closes the zlib stream: a sums the bytes
		// starting from 1, s sums the values of a, both modulo 65521.
		uint32_t a = 1;
		uint32_t s = 0;
		for (unsigned char c : raw)
		{
			a = (a + c) % 65521;
			s = (s + a) % 65521;
		}
		std::string zlib = "\x78\x01";
		// One byte marks the block as final and stored; its length and the length's complement
		// follow, low byte first. 264 is 0x0108 and gives 08 01 F7 FE. The length has two bytes,
		// so raw may not exceed 65535 bytes.
		zlib += '\x01';
		zlib += (char)(raw.size() & 0xFF);
		zlib += (char)(raw.size() >> 8);
		zlib += (char)(~raw.size() & 0xFF);
		zlib += (char)((~raw.size() >> 8) & 0xFF);
		zlib += raw;
		putBigEndian(zlib, (s << 16) | a);
		std::string header;
		putBigEndian(header, (uint32_t)width);
		putBigEndian(header, (uint32_t)height);
		// The explicit length keeps the three zero bytes; without it the string would end after 08
		// 06. They stand for bit depth 8, colour type 6 (RGBA), the standard compression and
		// filter methods, and no interlacing.
		header += std::string("\x08\x06\x00\x00\x00", 5);
		std::string png = "\x89PNG\r\n\x1a\n";
		putChunk(png, "IHDR", header);
		putChunk(png, "IDAT", zlib);
		putChunk(png, "IEND", "");
		return png;
	}

	// The library's own OpenGL back-end on a hidden window, the text library with DejaVu and a
	// one-icon icon font; skipped without a GL-capable display.
	class TextDrawGlTest : public ::testing::Test
	{
	protected:
		std::string iconDir;
		// Set once vessa::init has returned, so that TearDown, which runs even when SetUp stops
		// early, knows whether to call vessa::destroy.
		bool started = false;

		void SetUp() override
		{
			if (std::getenv("DISPLAY") == nullptr)
			{
				setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			support::keepGlLoaded();
			// Resource folders are relative to the working folder.
			this->iconDir = "textdrawgl-icons-" + std::to_string(getpid());
			ASSERT_EQ(mkdir(this->iconDir.c_str(), 0755), 0);
			std::string png = solidPng(8, 8, 255, 255, 0);
			FILE* file = std::fopen((this->iconDir + "/box.png").c_str(), "wb");
			ASSERT_NE(file, nullptr);
			std::fwrite(png.data(), 1, png.size(), file);
			std::fclose(file);
			vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
			this->started = true;
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			if (!vessa::createWindow(screenWidth, screenHeight, false, "text gl test"))
			{
				OLVENA_SKIP_OR_FAIL("no GL-capable window");
			}
			lettra::init();
			lettrattf::init();
			lettra::renderer->registerFont(new lettrattf::FontTtf(fontFile, "Sans", 20.0f, 1.0f, 24.0f));
			lettra::renderer->registerFont(new lettra::FontIconMap(this->iconDir, "Icons", 1.0f, 0.0f, 0.0f, 0.0f));
		}

		void TearDown() override
		{
			if (lettra::renderer != nullptr)
			{
				// The fonts are destroyed while both text libraries are still up.
				lettra::renderer->destroyAllFonts();
				lettrattf::destroy();
				lettra::destroy();
			}
			if (this->started)
			{
				vessa::destroy();
			}
			// rmdir removes only an empty folder, so the icon goes first.
			std::remove((this->iconDir + "/box.png").c_str());
			rmdir(this->iconDir.c_str());
		}
	};

	// Pixels of the screenshot matching a colour test, inside and outside a box.
	struct Ink
	{
		int inside = 0;
		int outside = 0;
	};

	template <class F> Ink countInk(const vessa::Image* shot, const mrect& box, F matches)
	{
		Ink result;
		for (int y = 0; y < shot->height; ++y)
		{
			for (int x = 0; x < shot->width; ++x)
			{
				const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
				if (!matches(p[0], p[1], p[2]))
				{
					continue;
				}
				// The right and bottom edges are exclusive: x 10 and width 20 cover columns 10 to
				// 29.
				bool in = (x >= box.x && x < box.right() && y >= box.y && y < box.bottom());
				(in ? result.inside : result.outside)++;
			}
		}
		return result;
	}
} // namespace

TEST_F(TextDrawGlTest, FormattedLineInkLiesWhereTheLayoutSays)
{
	const dstr text = "[c:FF0000]HH[/c] [s:0000FF]HH[/s] [b:00FF00]HH[/b] [u]HH[/u] [i:Icons]box[/i]";
	const mrect rect(10, 10, 300, 44);
	vessa::renderSystem->clear(vessa::Color(0, 0, 0, 255), false);
	lettra::renderer->drawText("Sans", rect, text, vessa::Color(255, 255, 255, 255), mvec2(), lettra::Horizontal::Left,
	                           lettra::Vertical::Top);
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	// The same arguments as the drawing call, so the boxes describe the line in the screenshot.
	darray<lettra::RenderLine> lines = lettra::renderer->createRenderLines("Sans", rect, text, vessa::Color(255, 255, 255, 255), mvec2(),
	                                                                       lettra::Horizontal::Left, lettra::Vertical::Top);
	ASSERT_EQ(lines.size(), 1);
	darray<lettra::RenderWord> words;
	for (const lettra::RenderWord& word : lines[0].words)
	{
		// Dropping the blanks leaves words 0 to 4 in the order of the five tagged pieces.
		if (word.spaces == 0)
		{
			words.add(word);
		}
	}
	ASSERT_EQ(words.size(), 5);
	EXPECT_TRUE(words[4].icon);
	const float top = lines[0].rect.y;
	const float bottom = lines[0].rect.y + 24.0f;
	// A word's box with room for its shadow, border and underline.
	auto box = [&](int i) { return mrect(words[i].rect.x - 2, top - 2, words[i].rect.w + 4, bottom - top + 4); };
	// Only strong colour counts, so faint edge pixels and white text match nothing, but a single
	// strong red pixel outside the box fails the test.
	Ink red = countInk(shot.get(), box(0), [](int r, int g, int b) { return r > 160 && g < 60 && b < 60; });
	EXPECT_GT(red.inside, 20);
	EXPECT_EQ(red.outside, 0);
	Ink blue = countInk(shot.get(), box(1), [](int r, int g, int b) { return b > 160 && r < 60 && g < 60; });
	EXPECT_GT(blue.inside, 5);
	EXPECT_EQ(blue.outside, 0);
	Ink green = countInk(shot.get(), box(2), [](int r, int g, int b) { return g > 160 && r < 60 && b < 60; });
	EXPECT_GT(green.inside, 20);
	EXPECT_EQ(green.outside, 0);
	Ink yellow = countInk(shot.get(), box(4), [](int r, int g, int b) { return r > 200 && g > 200 && b < 60; });
	EXPECT_GE(yellow.inside, 8 * 8 / 2);
	EXPECT_EQ(yellow.outside, 0);
	// The underline: one white row under the fourth word, none under the first.
	auto whiteRow = [&](int i)
	{
		// Finds the row of the word with the most white pixels. A gap does not reset the count, so
		// run need not be unbroken.
		int best = 0;
		for (int y = (int)top; y < (int)bottom + 4 && y < shot->height; ++y)
		{
			int run = 0;
			for (int x = (int)words[i].rect.x; x < (int)(words[i].rect.x + words[i].advanceX); ++x)
			{
				const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
				run += (p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0);
			}
			best = std::max(best, run);
		}
		return best;
	};
	// Two pixels of slack at the ends: an advance of 30.6 asks for at least 28 white pixels.
	EXPECT_GE(whiteRow(3), (int)words[3].advanceX - 2);
	EXPECT_LT(whiteRow(0), (int)words[0].advanceX - 2);
}
