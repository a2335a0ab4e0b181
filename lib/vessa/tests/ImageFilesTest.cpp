/*
 * Checks the PNG, JPEG and JPT decoders, and the texture loading that uses them, on files encoded
 * in memory. Helpers build a file along with the bytes it should decode to; a test then feeds the
 * file through a stream to a loader, often to the matching meta-data reader too, and compares
 * size, format, pixels and logged errors. Damaged inputs are made by patching, cutting or flipping
 * bytes of a good file. Tests that pick a decoder by file ending fill the shared
 * Image::fileDecoders table first and clear it at the end, and the texture test also points the
 * global vessa::renderSystem at a fake one.
 */
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dorvik/Stream.h"
#include "dorvik/String.h"
#include "images/ImageFiles.h"
#include "support/FakeRenderSystem.h"
#include "support/ImageEncoders.h"
#include "support/LargestAllocation.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::Image;
using Format = vessa::Image::Format;
using support::Bytes;
using Lines = std::vector<std::string>;

namespace
{
	using Decoder = Image* (*)(dorvik::StreamBase&, int64_t);

	// The decoders return a raw pointer that the caller owns, with null for failure. Wrapping it
	// here lets a test compare with nullptr and frees the image on every path. The byte count
	// handed over is the whole stream, so a test that needs a different count has to call the
	// decoder itself.
	std::unique_ptr<Image> decode(Decoder decoder, const Bytes& bytes)
	{
		dorvik::Stream stream(bytes.data(), (int)bytes.size());
		return std::unique_ptr<Image>(decoder(stream, (int64_t)bytes.size()));
	}

	// The JPT readers take no byte count, so they do not fit the Decoder type and need this
	// wrapper of their own.
	std::unique_ptr<Image> decodeJpt(const Bytes& bytes, bool metaData = false)
	{
		dorvik::Stream stream(bytes.data(), (int)bytes.size());
		return std::unique_ptr<Image>(metaData ? Image::_readMetaDataJpt(stream) : Image::_loadJpt(stream));
	}

	// Copies the pixels out, so the result outlives the image. Use it only on a loaded picture:
	// one from a meta-data reader has null data.
	Bytes pixelsOf(const Image& image)
	{
		return Bytes(image.data, image.data + image.getByteSize());
	}

	// A well-mixed sample for (pixel, channel) of the given bit depth.
	unsigned sampleOf(int pixel, int channel, int depth)
	{
		// The value depends on nothing but the arguments, so the packed file and the expected
		// pixels can be worked out separately and still agree. The shift folds high bits into the
		// low ones, which are all that the mask keeps at small depths.
		uint32_t v = (uint32_t)(pixel + 1) * 2654435761u + (uint32_t)channel * 40503u;
		v ^= v >> 13;
		return v & ((1u << depth) - 1);
	}

	// The 8-bit value a sample of the given depth reads as.
	unsigned char to8(unsigned sample, int depth)
	{
		// Sixteen-bit samples keep their high byte. Smaller ones are scaled so that the largest
		// sample becomes 255: the factor is 255 at 1 bit, 85 at 2 bits and 17 at 4 bits, so a
		// 4-bit 9 reads as 153.
		return (unsigned char)(depth == 16 ? sample >> 8 : depth == 8 ? sample : sample * (255 / ((1 << depth) - 1)));
	}

	// Packs per-pixel samples into PNG rows.
	Bytes packRows(int width, int height, int channels, int depth, const std::vector<std::vector<unsigned>>& samples)
	{
		Bytes rows;
		for (int y = 0; y < height; ++y)
		{
			// Bits start afresh on each row, because every PNG row begins on a byte boundary.
			unsigned bits = 0;
			int bitCount = 0;
			for (int x = 0; x < width; ++x)
			{
				for (int c = 0; c < channels; ++c)
				{
					unsigned s = samples[(size_t)(y * width + x)][(size_t)c];
					if (depth == 16)
					{
						rows.push_back((unsigned char)(s >> 8));
						rows.push_back((unsigned char)s);
					}
					else
					{
						// The first sample ends up in the highest bits, as PNG wants. Depths 1, 2,
						// 4 and 8 all divide 8, so the count hits 8 exactly and no sample
						// straddles two bytes.
						bits = (bits << depth) | s;
						bitCount += depth;
						if (bitCount == 8)
						{
							rows.push_back((unsigned char)bits);
							bits = 0;
							bitCount = 0;
						}
					}
				}
			}
			if (bitCount > 0)
			{
				// Moves the leftover bits to the top of the last byte and pads with zeros. With 11
				// one-bit pixels, 8 fill the first byte and the other 3 are shifted left by 5.
				rows.push_back((unsigned char)(bits << (8 - bitCount)));
			}
		}
		return rows;
	}

	enum class Transparency
	{
		None,
		Color,   // the colour of pixel 3 is transparent
		Palette, // palette entries 0 and 2 transparent, 1 half
	};

	// One row of the PNG table: how the file stores its pixels, and the format the decoder is
	// expected to report for it. The format is held by pointer, so the table refers to the Format
	// constants themselves.
	struct PngCase
	{
		const char* name;
		int colorType;
		int depth;
		Transparency transparency;
		const Format* format;
	};

	// A file and the pixels it must decode to. The pixels are worked out from the samples and not
	// by decoding, so they check the decoder independently.
	struct PngFixture
	{
		Bytes file;
		Bytes expected;
	};

	// At 11 pixels, rows of 1, 2 and 4 bits a sample end in a partly filled byte (11, 22 and 44
	// bits). Both sides exceed 8, so the 8 x 8 interlacing pattern is also cut off partway through
	// a repeat.
	const int pngWidth = 11;
	const int pngHeight = 9;

	// Builds the samples once, then uses them twice: packed into rows for the encoder, and turned
	// into the bytes the decoder should give. The same case yields the same picture with and
	// without interlacing, so both share one expectation.
	PngFixture makePng(const PngCase& c, bool interlaced)
	{
		const int count = pngWidth * pngHeight;
		const int fileChannels = (c.colorType == PNG_COLOR_TYPE_GRAY || c.colorType == PNG_COLOR_TYPE_PALETTE ? 1
		                          : c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                  ? 2
		                          : c.colorType == PNG_COLOR_TYPE_RGB                                         ? 3
		                                                                                                      : 4);
		support::PngSpec spec;
		spec.width = pngWidth;
		spec.height = pngHeight;
		spec.colorType = c.colorType;
		spec.bitDepth = c.depth;
		spec.interlaced = interlaced;
		std::vector<std::vector<unsigned>> samples((size_t)count);
		for (int p = 0; p < count; ++p)
		{
			for (int ch = 0; ch < fileChannels; ++ch)
			{
				samples[(size_t)p].push_back(sampleOf(p, ch, c.depth));
			}
		}
		const bool palette = (c.colorType == PNG_COLOR_TYPE_PALETTE);
		if (palette)
		{
			// A full palette of 2^depth entries, so every possible sample is a valid index. The
			// casts wrap for high entries: entry 37 has red 37 * 7 + 1 = 260, stored as 4.
			for (int i = 0; i < (1 << c.depth); ++i)
			{
				spec.palette.push_back(png_color{(png_byte)(i * 7 + 1), (png_byte)(200 - i * 3), (png_byte)(i * 11 % 256)});
			}
			if (c.transparency == Transparency::Palette)
			{
				spec.paletteAlpha = {0, 128, 0};
			}
		}
		if (c.transparency == Transparency::Color)
		{
			spec.transparentColor = true;
			// Taking the colour from a real pixel makes sure that at least one pixel matches it.
			// It is stored at the file's own depth, not reduced to 8 bits.
			const std::vector<unsigned>& s = samples[3];
			if (fileChannels == 1)
			{
				spec.transparent.gray = (png_uint_16)s[0];
			}
			else
			{
				spec.transparent.red = (png_uint_16)s[0];
				spec.transparent.green = (png_uint_16)s[1];
				spec.transparent.blue = (png_uint_16)s[2];
			}
		}
		spec.rows = packRows(pngWidth, pngHeight, fileChannels, c.depth, samples);
		Bytes expected;
		for (int p = 0; p < count; ++p)
		{
			const std::vector<unsigned>& s = samples[(size_t)p];
			if (palette)
			{
				const png_color& color = spec.palette[s[0]];
				expected.insert(expected.end(), {color.red, color.green, color.blue});
				if (c.transparency == Transparency::Palette)
				{
					// The alpha list may be shorter than the palette, and entries past its end are
					// opaque. Index 1 gives 128, while index 3 and above give 255.
					expected.push_back(s[0] < spec.paletteAlpha.size() ? spec.paletteAlpha[s[0]] : 255);
				}
			}
			else if (fileChannels <= 2)
			{
				// Grey files are expected as a single byte a pixel. The alpha channel of a
				// grey-and-alpha file and a transparent grey both leave no trace in the output.
				expected.push_back(to8(s[0], c.depth));
			}
			else
			{
				for (int ch = 0; ch < 3; ++ch)
				{
					expected.push_back(to8(s[(size_t)ch], c.depth));
				}
				if (fileChannels == 4)
				{
					expected.push_back(to8(s[3], c.depth));
				}
				else if (c.transparency == Transparency::Color)
				{
					// The whole samples are compared, not the 8-bit values. Two 16-bit colours
					// that differ only in their low bytes look equal in the output, yet only the
					// exact match becomes transparent.
					expected.push_back(s == samples[3] ? 0 : 255);
				}
			}
		}
		return PngFixture{support::encodePng(spec), expected};
	}

	// Other tests pick entries by position: 10 is RGB 8 bits, 14 is RGBA 8 bits, 15 is RGBA 16
	// bits and 19 is the 4-bit palette with alpha. Add new cases at the end, or adjust those
	// indices.
	const PngCase pngCases[] = {
	    {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, Transparency::None, &Format::Alpha},
	    {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, Transparency::None, &Format::Alpha},
	    {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4, Transparency::None, &Format::Alpha},
	    {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8, Transparency::None, &Format::Alpha},
	    {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16, Transparency::None, &Format::Alpha},
	    {"grey 2 bits, transparent grey", PNG_COLOR_TYPE_GRAY, 2, Transparency::Color, &Format::Alpha},
	    {"grey 8 bits, transparent grey", PNG_COLOR_TYPE_GRAY, 8, Transparency::Color, &Format::Alpha},
	    {"grey 16 bits, transparent grey", PNG_COLOR_TYPE_GRAY, 16, Transparency::Color, &Format::Alpha},
	    {"grey and alpha 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8, Transparency::None, &Format::Alpha},
	    {"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, Transparency::None, &Format::Alpha},
	    {"RGB 8 bits", PNG_COLOR_TYPE_RGB, 8, Transparency::None, &Format::RGB},
	    {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16, Transparency::None, &Format::RGB},
	    {"RGB 8 bits, transparent colour", PNG_COLOR_TYPE_RGB, 8, Transparency::Color, &Format::RGBA},
	    {"RGB 16 bits, transparent colour", PNG_COLOR_TYPE_RGB, 16, Transparency::Color, &Format::RGBA},
	    {"RGBA 8 bits", PNG_COLOR_TYPE_RGBA, 8, Transparency::None, &Format::RGBA},
	    {"RGBA 16 bits", PNG_COLOR_TYPE_RGBA, 16, Transparency::None, &Format::RGBA},
	    {"palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1, Transparency::None, &Format::RGB},
	    {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2, Transparency::None, &Format::RGB},
	    {"palette 8 bits", PNG_COLOR_TYPE_PALETTE, 8, Transparency::None, &Format::RGB},
	    {"palette 4 bits with alpha", PNG_COLOR_TYPE_PALETTE, 4, Transparency::Palette, &Format::RGBA},
	    {"palette 8 bits with alpha", PNG_COLOR_TYPE_PALETTE, 8, Transparency::Palette, &Format::RGBA},
	};

	// A smooth picture that survives JPEG compression within a few steps.
	Bytes gradient(int width, int height, int channels)
	{
		// Values past 255 would wrap and put hard edges into the picture, which JPEG keeps badly.
		// The 24 x 17 picture compared below peaks at 40 + 69 + 32 + 60 = 201, so keep to small
		// sizes where pixels are compared.
		Bytes pixels;
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				for (int c = 0; c < channels; ++c)
				{
					pixels.push_back((unsigned char)(40 + x * 3 + y * 2 + c * 30));
				}
			}
		}
		return pixels;
	}

	// For JPEG, which is lossy, so bytes may be off by a few steps. The size check comes first
	// because the loop indexes both arrays. A failed ASSERT leaves only this helper, at the first
	// bad byte, and the calling test carries on.
	void expectClose(const Bytes& actual, const Bytes& expected, int tolerance)
	{
		ASSERT_EQ(actual.size(), expected.size());
		for (size_t i = 0; i < actual.size(); ++i)
		{
			ASSERT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
		}
	}

	// A grey JPEG is expected to decode to RGB with three equal channels, so one grey byte v
	// becomes v, v, v.
	Bytes repeatGrey(const Bytes& grey)
	{
		Bytes rgb;
		for (unsigned char v : grey)
		{
			rgb.insert(rgb.end(), {v, v, v});
		}
		return rgb;
	}

	// The PNG decoder as some other ".png" decoder: a caller gets the picture only as decoded from it.
	Image* loadPngElsewhere(dorvik::StreamBase& stream, int64_t byteCount)
	{
		return Image::_loadPng(stream, byteCount);
	}

	// A texture of picture.png whose asynchronous decoder step is run by hand on a stream of its file, or
	// which is loaded at once from the file.
	class DecodingTexture : public support::FakeTexture
	{
	public:
		explicit DecodingTexture(const Format& requested) : support::FakeTexture(false)
		{
			// The name has to match the file the test writes, since loadNow() reads it from there,
			// and its ending selects the entry in Image::fileDecoders.
			this->_create("picture.png", requested, Type::Immutable, LoadMode::Async);
		}

		// A copy of what a step left behind, so it can be compared after the texture is gone. A
		// step that produced nothing leaves pixels empty.
		struct Result
		{
			int width = 0;
			int height = 0;
			Format format;
			Bytes pixels;
		};
		// The step as a decoder thread takes it, and what it leaves for the upload.
		Result decode(const Bytes& file)
		{
			{
				// The inner block gives the mutex back before the decoder step runs, so the step
				// is not entered with the lock already held. It is taken again afterwards to read
				// the outcome.
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				this->asyncLoadQueued = true;
			}
			dorvik::Stream stream(file.data(), (int)file.size());
			this->_decodeFromAsyncStream(&stream);
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			Result result{this->width, this->height, this->format, Bytes()};
			if (this->dataAsync != nullptr)
			{
				// The buffer is measured with the texture's own size and format as the step left
				// them, so these three must describe dataAsync.
				result.pixels.assign(this->dataAsync, this->dataAsync + Image::getByteSize(this->width, this->height, this->format));
			}
			return result;
		}
		// What a load puts on the device.
		Result loadNow()
		{
			// A failed load gives an empty result, which the test catches by requiring pixels in
			// the reference result.
			if (!this->load())
			{
				return Result();
			}
			return Result{this->width, this->height, this->format, this->device};
		}
	};

	class ImageFilesTest : public ::testing::Test
	{
	protected:
		// GoogleTest builds a new fixture for every test, so each one compares only the lines
		// logged since its own start.
		support::LogCapture log;
	};
} // namespace

TEST_F(ImageFilesTest, PngDecodesEveryColourTypeAndDepthInterlacedOrNot)
{
	// Each file goes through both readers, which must agree on size and format. The meta-data
	// reader must leave data null, and none of these valid files may log anything.
	for (const PngCase& c : pngCases)
	{
		for (bool interlaced : {false, true})
		{
			SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
			PngFixture fixture = makePng(c, interlaced);
			std::unique_ptr<Image> image = decode(Image::_loadPng, fixture.file);
			ASSERT_NE(image, nullptr);
			EXPECT_EQ(image->width, pngWidth);
			EXPECT_EQ(image->height, pngHeight);
			EXPECT_EQ(image->format, *c.format);
			EXPECT_EQ(pixelsOf(*image), fixture.expected);

			std::unique_ptr<Image> meta = decode(Image::_readMetaDataPng, fixture.file);
			ASSERT_NE(meta, nullptr);
			EXPECT_EQ(meta->width, pngWidth);
			EXPECT_EQ(meta->height, pngHeight);
			EXPECT_EQ(meta->format, *c.format);
			EXPECT_EQ(meta->data, nullptr);
		}
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

// A caller that converts every picture it decodes may have the PNG decoder write each row in the wanted
// format instead: the pixels are exactly those of the decoded picture converted afterwards.
TEST_F(ImageFilesTest, PngWrittenInAWantedFormatIsTheDecodedPictureConverted)
{
	// The decoder is looked up by the ending of the name passed along, so the table has to be
	// filled before decodeWanted is called.
	vessa::detail::registerFileDecoders();
	// What an Alpha, RGB and RGBA picture become: the OpenGL back-end's upload formats, other orders and
	// sizes, the decoded format itself, and no wish at all.
	const vessa::detail::WantedFormats wishes[] = {
	    {Format::Alpha, Format::BGRX, Format::BGRA},
	    {Format::Greyscale, Format::XBGR, Format::ARGB},
	    {Format::Alpha, Format::RGBA, Format::RGB},
	    {Format::BGRA, Format::BGR, Format::RGBA},
	    {Format::Invalid, Format::Invalid, Format::Invalid},
	};
	for (const PngCase& c : pngCases)
	{
		for (bool interlaced : {false, true})
		{
			const PngFixture fixture = makePng(c, interlaced);
			const std::unique_ptr<Image> decoded = decode(Image::_loadPng, fixture.file);
			ASSERT_NE(decoded, nullptr);
			for (const vessa::detail::WantedFormats& wish : wishes)
			{
				// Only one field of the wish applies to a given picture, picked by the format it
				// decodes to. An RGB file under the first wish is wanted as BGRX, for example.
				const Format& wanted = (decoded->format == Format::Alpha ? wish.alpha : decoded->format == Format::RGB ? wish.rgb : wish.rgba);
				SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : "") + " as " + std::string(wanted.getName()));
				Format format = decoded->format;
				Bytes expected = pixelsOf(*decoded);
				// The reference is the plain decode followed by a separate conversion. With no
				// wish, or one that equals the decoded format, the decoded pixels are already the
				// reference.
				if (wanted != Format::Invalid && wanted != decoded->format)
				{
					unsigned char* converted = nullptr;
					// The converter allocates the output, which is why it starts as null and is
					// released with delete[] once copied.
					ASSERT_TRUE(Image::convertToFormat(pngWidth, pngHeight, decoded->data, decoded->format, &converted, wanted, true));
					format = wanted;
					expected.assign(converted, converted + Image::getByteSize(pngWidth, pngHeight, wanted));
					delete[] converted;
				}

				dorvik::Stream stream(fixture.file.data(), (int)fixture.file.size());
				bool direct = false;
				std::unique_ptr<Image> image(vessa::detail::decodeWanted(stream, "picture.png", wish, direct));
				ASSERT_NE(image, nullptr);
				// An interlaced picture's rows are only whole at its end: it comes as decoded, for the caller to convert.
				const bool asWanted = (wanted == decoded->format || (wanted != Format::Invalid && !interlaced));
				// The flag tells the caller whether a conversion is still due. A wish equal to the
				// decoded format counts as met even for an interlaced file, while an Invalid wish
				// never does.
				EXPECT_EQ(direct, asWanted);
				EXPECT_EQ(image->width, pngWidth);
				EXPECT_EQ(image->height, pngHeight);
				EXPECT_EQ(image->format, asWanted ? format : decoded->format);
				EXPECT_EQ(pixelsOf(*image), asWanted ? expected : pixelsOf(*decoded));
			}
		}
	}
	EXPECT_EQ(this->log.lines(), Lines{});

	// Another decoder for the ending decodes as it always does; a cut file fails as it does without a wish.
	const Bytes file = makePng(pngCases[10], false).file;
	// The replacement decodes the same way but is a different function, so the wish cannot be met
	// on the way: the picture comes back as plain RGB and the flag is false.
	Image::fileDecoders[".png"] = {loadPngElsewhere, Image::_readMetaDataPng};
	dorvik::Stream stream(file.data(), (int)file.size());
	// Starts as true so that the check below shows the call really wrote false.
	bool direct = true;
	std::unique_ptr<Image> image(vessa::detail::decodeWanted(stream, "picture.png", wishes[0], direct));
	ASSERT_NE(image, nullptr);
	EXPECT_FALSE(direct);
	EXPECT_EQ(image->format, Format::RGB);
	// Puts the usual PNG decoder back in place of the replacement, so the cuts below run through
	// it. They start at 8 bytes, the length of the PNG signature, and so all get past the
	// signature check.
	vessa::detail::registerFileDecoders();
	for (size_t size = 8; size < file.size(); ++size)
	{
		SCOPED_TRACE(size);
		dorvik::Stream cut(file.data(), (int)size);
		EXPECT_EQ(std::unique_ptr<Image>(vessa::detail::decodeWanted(cut, "picture.png", wishes[0], direct)), nullptr);
	}
	// The table is static and shared by all tests, so it is left empty again.
	Image::fileDecoders.clear();
}

// A texture's decoder step hands over, and a load puts on the device, what decoding the file and converting
// it for the upload always gave, whatever the file's kind, the format the texture asks for and the formats
// the render system takes.
TEST_F(ImageFilesTest, TexturesGetThePictureOfTheDecodeAndItsConversions)
{
	support::TempDir dir;
	vessa::detail::registerFileDecoders();
	// A device that does not take RGB, so a texture that asks for RGB, or whose file is RGB, has
	// to end up in another format.
	struct WithoutRgb : support::FakeRenderSystem
	{
		WithoutRgb() { this->caps.textureFormats = darray<Format>{Format::BGRA, Format::BGRX, Format::RGBA, Format::Alpha}; }
	};
	support::FakeRenderSystem everyFormat;
	WithoutRgb withoutRgb;
	vessa::RenderSystem* const renderSystems[] = {&everyFormat, &withoutRgb};
	const Format* const requests[] = {&Format::Invalid, &Format::RGB, &Format::RGBA, &Format::Alpha, &Format::BGRA};
	for (vessa::RenderSystem* renderSystem : renderSystems)
	{
		// The texture takes the formats of the device from this global, so it is set before any
		// texture of the round is made.
		vessa::renderSystem = renderSystem;
		for (const Format* requested : requests)
		{
			for (const PngCase& c : pngCases)
			{
				for (bool interlaced : {false, true})
				{
					SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : "") + ", asked for " +
					             std::string(requested->getName()) + (renderSystem == &withoutRgb ? ", without RGB" : ""));
					const Bytes file = makePng(c, interlaced).file;
					// loadNow() reads the picture from this file, while decode() is given the same
					// bytes directly.
					support::TempDir::write("picture.png", std::string(file.begin(), file.end()));
					// Indexed by decoder, then by step: [0] holds the results with the registered
					// decoder and [1] those with the replacement, which serve as the reference.
					// Every entry comes from a new texture, so no state carries over between
					// steps.
					DecodingTexture::Result results[2][2];
					for (int decoder = 0; decoder < 2; ++decoder)
					{
						// The second time the same steps get the picture only as decoded, as they always did.
						if (decoder == 1)
						{
							Image::fileDecoders[".png"] = {loadPngElsewhere, Image::_readMetaDataPng};
						}
						results[decoder][0] = DecodingTexture(*requested).decode(file);
						results[decoder][1] = DecodingTexture(*requested).loadNow();
					}
					// Undoes the replacement, or the next combination would compare the reference
					// with itself.
					vessa::detail::registerFileDecoders();
					for (int step = 0; step < 2; ++step)
					{
						SCOPED_TRACE(step == 0 ? "decoder step" : "load");
						const DecodingTexture::Result& result = results[0][step];
						const DecodingTexture::Result& expected = results[1][step];
						// Without this, two steps that both failed would compare as equal and the
						// test would pass on nothing.
						ASSERT_FALSE(expected.pixels.empty());
						EXPECT_EQ(result.width, expected.width);
						EXPECT_EQ(result.height, expected.height);
						EXPECT_EQ(result.format, expected.format);
						EXPECT_EQ(result.pixels, expected.pixels);
					}
				}
			}
		}
	}
	// The usual texture of an opaque and a transparent file goes to the device's formats.
	vessa::renderSystem = &everyFormat;
	EXPECT_EQ(DecodingTexture(Format::Invalid).decode(makePng(pngCases[10], false).file).format, Format::BGRX);
	EXPECT_EQ(DecodingTexture(Format::Invalid).decode(makePng(pngCases[14], false).file).format, Format::BGRA);
	// The fakes are local to this test, so the global must not keep pointing at them after it
	// returns.
	vessa::renderSystem = nullptr;
	Image::fileDecoders.clear();
}

TEST_F(ImageFilesTest, PngRefusesWhatIsNoPng)
{
	const Bytes png = support::encodePng(2, 2, 1, Bytes{1, 2, 3, 4});
	const Bytes jpeg = support::encodeJpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3));
	// The first input is one byte short of the 8-byte signature, the second is a valid file of
	// another kind and the third is empty. Three inputs through two readers give the six log lines
	// expected below.
	const Bytes cases[] = {Bytes(png.begin(), png.begin() + 7), jpeg, Bytes()};
	for (const Bytes& bytes : cases)
	{
		EXPECT_EQ(decode(Image::_loadPng, bytes), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataPng, bytes), nullptr);
	}
	EXPECT_EQ(this->log.lines(), Lines(6, "[vessa] ERROR: Not a PNG file!"));
}

TEST_F(ImageFilesTest, PngFailsCleanlyOnEveryTruncationAndCorruption)
{
	// A 16-bit interlaced RGBA file, so the cuts also fall between and inside the interlacing
	// passes.
	const Bytes png = makePng(pngCases[15], true).file;
	// The meta-data reader is held to the whole file as well: even a file that lacks only its last
	// byte gives no meta data.
	for (size_t size = 8; size < png.size(); ++size)
	{
		SCOPED_TRACE(size);
		Bytes cut(png.begin(), png.begin() + (long)size);
		EXPECT_EQ(decode(Image::_loadPng, cut), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataPng, cut), nullptr);
	}
	// Flipped bytes anywhere: a clean image or nothing.
	std::mt19937 random(7);
	for (int round = 0; round < 400; ++round)
	{
		Bytes bad = png;
		for (int flips = 0; flips < 3; ++flips)
		{
			// Leaves the 8 signature bytes alone, so the damage reaches the chunk parsing. The XOR
			// value runs from 1 to 255 and is never 0, so each flip changes its byte. The fixed
			// seed repeats the same damage on every run.
			bad[8 + random() % (bad.size() - 8)] ^= (unsigned char)(1 + random() % 255);
		}
		std::unique_ptr<Image> image = decode(Image::_loadPng, bad);
		if (image != nullptr)
		{
			// The header is covered by its chunk checksum, so a picture that still comes out must
			// have the original shape: 11 * 9 * 4 = 396 bytes.
			EXPECT_EQ(image->getByteSize(), (size_t)pngWidth * pngHeight * 4);
		}
	}
}

TEST_F(ImageFilesTest, PngRefusesOversizedHeadersBeforeAllocating)
{
	const Bytes png = support::encodePng(4, 4, 4, Bytes(64, 9));
	// The first two pairs are one past the limit of 16384 on a single side, so each side has to be
	// checked by itself. 0x7FFFFFFF is the largest side the PNG format allows.
	const uint32_t sides[][2] = {{16385, 4}, {4, 16385}, {0x7FFFFFFF, 0x7FFFFFFF}, {100000, 100000}};
	for (const auto& side : sides)
	{
		SCOPED_TRACE(side[0]);
		Bytes bad = png;
		// IHDR: its length field at 8, width at 16, height at 20.
		for (int i = 0; i < 4; ++i)
		{
			// PNG numbers are big-endian: 16385 is 0x4001 and is written as 00 00 40 01.
			bad[16 + (size_t)i] = (unsigned char)(side[0] >> (24 - 8 * i));
			bad[20 + (size_t)i] = (unsigned char)(side[1] >> (24 - 8 * i));
		}
		// Without a matching checksum the file would be refused for damage and the size limit
		// would go untested.
		support::fixPngChunkCrc(bad, 8);
		EXPECT_EQ(decode(Image::_loadPng, bad), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataPng, bad), nullptr);
	}
}

// A few dozen bytes claiming a picture of gigabytes are refused before the picture is allocated,
// whatever the bit depth, however far the stored rows would be widened.
TEST_F(ImageFilesTest, PngClaimingMoreThanItsDataCanHoldAllocatesNothingLarge)
{
	struct Case
	{
		const char* name;
		support::PngSpec spec;
		uint32_t width;
		uint32_t height;
	};
	// Makes a valid 8 x 8 file of zero bytes, whose header is enlarged afterwards. One-bit rows
	// take 8 * 8 / 8 = 8 bytes in all, and RGBA rows take 256.
	auto spec = [](int colorType, int bitDepth, int channels)
	{
		support::PngSpec s;
		s.width = 8;
		s.height = 8;
		s.colorType = colorType;
		s.bitDepth = bitDepth;
		s.rows = Bytes((size_t)(8 * 8 * channels * bitDepth / 8), 0);
		if (colorType == PNG_COLOR_TYPE_PALETTE)
		{
			s.palette = {{1, 2, 3}, {4, 5, 6}};
			s.paletteAlpha = {128, 255};
		}
		return s;
	};
	// No side exceeds the limit of 16384, so the side check passes and only a comparison with the
	// amount of data can refuse these. The RGBA case claims 16384 * 16384 * 4 bytes, which is 1
	// GiB.
	const Case cases[] = {
	    {"RGBA, the largest side", spec(PNG_COLOR_TYPE_RGBA, 8, 4), 16384, 16384},
	    {"one-bit grey", spec(PNG_COLOR_TYPE_GRAY, 1, 1), 16384, 16384},
	    {"one-bit palette with alpha", spec(PNG_COLOR_TYPE_PALETTE, 1, 1), 16384, 16384},
	    {"a thin strip", spec(PNG_COLOR_TYPE_RGB, 8, 3), 16384, 64},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Bytes bad = support::encodePng(c.spec);
		ASSERT_LT(bad.size(), 200u);
		for (int i = 0; i < 4; ++i)
		{
			bad[16 + (size_t)i] = (unsigned char)(c.width >> (24 - 8 * i));
			bad[20 + (size_t)i] = (unsigned char)(c.height >> (24 - 8 * i));
		}
		support::fixPngChunkCrc(bad, 8);
		// Begun after the file is built, so that the buffers of the encoder come before it.
		support::LargestAllocation watch;
		EXPECT_EQ(decode(Image::_loadPng, bad), nullptr);
		if (support::LargestAllocation::available())
		{
			// One MiB is well above what the small file needs and below every claimed picture:
			// even the thin strip would take 16384 * 64 * 3 bytes, or 3 MiB.
			EXPECT_LT(watch.bytes(), (size_t)1 << 20);
		}
		// The header alone is still read.
		std::unique_ptr<Image> meta = decode(Image::_readMetaDataPng, bad);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, (int)c.width);
	}
	// One line for each case, all from the loader. The meta-data reader allocates no pixels, so it
	// accepts these headers without an error.
	EXPECT_EQ(this->log.lines(), Lines(4, "[vessa] ERROR: PNG image larger than its data can hold!"));
}

// Flat pictures compress close to deflate's limit; what real encoders write of them still decodes.
TEST_F(ImageFilesTest, PngOfOneColourAtTheHighestCompressionDecodes)
{
	struct Case
	{
		const char* name;
		int colorType;
		int bitDepth;
		int channels;
		bool interlaced;
		int width;
		int height;
	};
	// The counterpart to the test above: the check on claimed sizes must not turn these away.
	// Deflate shrinks data by at most about 1032 to 1, so the 16 MiB of the RGBA square can fit in
	// some 16 KiB. The strips use the largest side that is accepted.
	const Case cases[] = {
	    {"RGBA 2048 square", PNG_COLOR_TYPE_RGBA, 8, 4, false, 2048, 2048},
	    {"RGBA 2048 square, interlaced", PNG_COLOR_TYPE_RGBA, 8, 4, true, 2048, 2048},
	    {"grey 4096 square", PNG_COLOR_TYPE_GRAY, 8, 1, false, 4096, 4096},
	    {"one-bit grey 4096 square", PNG_COLOR_TYPE_GRAY, 1, 1, false, 4096, 4096},
	    {"RGB 16384 x 64", PNG_COLOR_TYPE_RGB, 8, 3, false, 16384, 64},
	    {"RGB 1 x 16384", PNG_COLOR_TYPE_RGB, 8, 3, false, 1, 16384},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		support::PngSpec spec;
		spec.width = c.width;
		spec.height = c.height;
		spec.colorType = c.colorType;
		spec.bitDepth = c.bitDepth;
		spec.interlaced = c.interlaced;
		spec.compressionLevel = 9;
		// Rounds the bits of a row up to whole bytes: 4096 one-bit pixels take 512 bytes, and one
		// RGB pixel takes 3.
		const size_t rowBytes = ((size_t)c.width * (size_t)(c.channels * c.bitDepth) + 7) / 8;
		// One-bit rows are all ones, because a set bit reads as 255. That way the same byte value
		// is expected in the picture in both kinds of case.
		spec.rows = Bytes(rowBytes * (size_t)c.height, c.bitDepth == 1 ? 0xFF : 0x5A);
		const Bytes file = support::encodePng(spec);
		std::unique_ptr<Image> image = decode(Image::_loadPng, file);
		ASSERT_NE(image, nullptr) << file.size() << " bytes";
		EXPECT_EQ(image->width, c.width);
		EXPECT_EQ(image->height, c.height);
		const unsigned char expected = (c.bitDepth == 1 ? 0xFF : 0x5A);
		EXPECT_EQ(image->data[0], expected);
		// The last byte shows that the rows were decoded to the very end of the picture.
		EXPECT_EQ(image->data[image->getByteSize() - 1], expected);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

// A file stream answers a seek or a position with system calls: an icon decodes reading forward only, and only
// a picture large for its bytes asks how much is left.
TEST_F(ImageFilesTest, PngReadsForwardAndAsksThePositionOnlyForALargePicture)
{
	// Counts calls at the two protected hooks and passes them on unchanged, so the decoder reads
	// exactly as from a plain stream.
	class CountingStream : public dorvik::Stream
	{
	public:
		int seeks = 0;
		int positions = 0;
		CountingStream(const Bytes& bytes) : dorvik::Stream(bytes.data(), (int)bytes.size()) {}

	protected:
		int64_t _position() override
		{
			++this->positions;
			return dorvik::Stream::_position();
		}
		bool _seek(int64_t offset, SeekMode seekMode) override
		{
			++this->seeks;
			return dorvik::Stream::_seek(offset, seekMode);
		}
	};
	struct Case
	{
		const char* name;
		int side;
		int compressionLevel;
		int positions;
	};
	const Case cases[] = {
	    {"a 64 x 64 icon", 64, -1, 0},
	    {"2048 square of one colour, smaller than its rows by far", 2048, 9, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		support::PngSpec spec;
		spec.width = c.side;
		spec.height = c.side;
		spec.colorType = PNG_COLOR_TYPE_RGBA;
		spec.compressionLevel = c.compressionLevel;
		spec.rows = Bytes((size_t)c.side * (size_t)c.side * 4, 0x5A);
		const Bytes file = support::encodePng(spec);
		CountingStream stream(file);
		stream.rewind();
		// Cleared after the rewind, so that only what the decoder itself asks for is counted.
		stream.positions = 0;
		stream.seeks = 0;
		std::unique_ptr<Image> image(Image::_loadPng(stream, (int64_t)file.size()));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, c.side);
		EXPECT_EQ(image->data[image->getByteSize() - 1], 0x5A);
		EXPECT_EQ(stream.seeks, 0);
		// The icon has 64 * 64 * 4 bytes, or 16 KiB, and must not ask at all. The 2048 square has
		// 16 MiB from a far smaller file and must ask exactly once, not once a row or a chunk.
		EXPECT_EQ(stream.positions, c.positions);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

TEST_F(ImageFilesTest, PngChunksThatDoNotShapeThePixelsChangeNothing)
{
	const Bytes pixels = gradient(5, 4, 3);
	const Bytes plain = support::encodePng(5, 4, 3, pixels);
	// A text chunk holds a keyword, a zero byte and then the text. The resize keeps those 8 bytes
	// and pads with 'x' to 200000 in all, far more than the picture itself takes.
	Bytes comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
	comment.resize(200000, 'x');
	struct Case
	{
		const char* type;
		Bytes data;
	};
	// All are ancillary chunks, marked by the lower-case first letter, so a decoder may skip them.
	// The pixels are compared exactly, so applying the gamma or mixing in the background colour
	// would fail the test. The last type is a private one that no decoder knows.
	const Case cases[] = {
	    {"tEXt", comment},
	    {"gAMA", {0, 0, 0xB1, 0x8F}},
	    {"sBIT", {5, 6, 5}},
	    {"bKGD", {0, 1, 0, 2, 0, 3}},
	    {"sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 9}},
	    {"prIv", Bytes(3000, 7)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.type);
		const Bytes file = support::insertPngChunk(plain, c.type, c.data);
		std::unique_ptr<Image> image = decode(Image::_loadPng, file);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->format, Format::RGB);
		EXPECT_EQ(pixelsOf(*image), pixels);
		std::unique_ptr<Image> meta = decode(Image::_readMetaDataPng, file);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, 5);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

TEST_F(ImageFilesTest, PngChunkHeadersClaimingGigabytesAllocateNothingOfThat)
{
	const Bytes plain = support::encodePng(4, 4, 4, Bytes(64, 9));
	for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "prIv"})
	{
		SCOPED_TRACE(type);
		// The chunk carries 16 bytes but claims 0x7FFFFFF0, just under 2 GiB. That is still a
		// legal PNG length, so the decoder cannot refuse it by range alone and must not allocate
		// by it.
		const Bytes file = support::insertPngChunk(plain, type, Bytes(16, 1), 0x7FFFFFF0);
		support::LargestAllocation watch;
		EXPECT_EQ(decode(Image::_loadPng, file), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataPng, file), nullptr);
		if (support::LargestAllocation::available())
		{
			EXPECT_LT(watch.bytes(), (size_t)1 << 20);
		}
	}
}

TEST_F(ImageFilesTest, JpegDecodesBaselineProgressiveAndGreyToRgb)
{
	// A height of 17 is no multiple of the 8-pixel JPEG block, so the last row of blocks is only
	// partly used and has to be cropped.
	const int width = 24;
	const int height = 17;
	const Bytes rgb = gradient(width, height, 3);
	const Bytes grey = gradient(width, height, 1);
	struct Case
	{
		const char* name;
		Bytes file;
		Bytes expected;
	};
	const Case cases[] = {
	    {"baseline", support::encodeJpeg(width, height, 3, JCS_RGB, rgb), rgb},
	    {"progressive", support::encodeJpeg(width, height, 3, JCS_RGB, rgb, true), rgb},
	    {"grey", support::encodeJpeg(width, height, 1, JCS_GRAYSCALE, grey), repeatGrey(grey)},
	    {"grey progressive", support::encodeJpeg(width, height, 1, JCS_GRAYSCALE, grey, true), repeatGrey(grey)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<Image> image = decode(Image::_loadJpg, c.file);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, width);
		EXPECT_EQ(image->height, height);
		EXPECT_EQ(image->format, Format::RGB);
		// JPEG is lossy, hence a tolerance of 6 steps where the PNG tests ask for equality.
		expectClose(pixelsOf(*image), c.expected, 6);

		std::unique_ptr<Image> meta = decode(Image::_readMetaDataJpg, c.file);
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->width, width);
		EXPECT_EQ(meta->height, height);
		EXPECT_EQ(meta->format, Format::RGB);
		EXPECT_EQ(meta->data, nullptr);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

TEST_F(ImageFilesTest, JpegRefusesCmykAndYcck)
{
	const Bytes cmyk = gradient(8, 8, 4);
	// The same pixels stored once as CMYK and once as YCCK. Both readers refuse both files, which
	// gives the four log lines below.
	const Bytes files[] = {support::encodeJpeg(8, 8, 4, JCS_CMYK, cmyk), support::encodeJpeg(8, 8, 4, JCS_CMYK, cmyk, false, JCS_YCCK)};
	for (const Bytes& file : files)
	{
		EXPECT_EQ(decode(Image::_loadJpg, file), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataJpg, file), nullptr);
	}
	EXPECT_EQ(this->log.lines(), Lines(4, "[vessa] ERROR: CMYK and YCCK JPEG images are not supported!"));
}

TEST_F(ImageFilesTest, JpegLogsTheLibraryMessageForWhatIsNoJpeg)
{
	const Bytes notJpeg = {0x12, 0x34, 0x56, 0x78, 0x9A};
	EXPECT_EQ(decode(Image::_loadJpg, notJpeg), nullptr);
	EXPECT_EQ(decode(Image::_readMetaDataJpg, notJpeg), nullptr);
	EXPECT_EQ(decode(Image::_loadJpg, Bytes()), nullptr);
	Lines lines = this->log.lines();
	// Must stop the test on failure, since the checks below index the lines.
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0], "[vessa] ERROR: Not a JPEG file: starts with 0x12 0x34");
	EXPECT_EQ(lines[1], lines[0]);
	// Starting rfind at 0 makes it a prefix test: it gives 0 on a match and npos otherwise. Only
	// the prefix is fixed for empty input.
	EXPECT_EQ(lines[2].rfind("[vessa] ERROR: ", 0), 0u);
}

TEST_F(ImageFilesTest, JpegRefusesOversizedHeaders)
{
	const Bytes jpeg = support::encodeJpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3));
	// Starts behind the two-byte start marker and looks for FF C0, the baseline frame header that
	// holds the picture size.
	size_t sof = 2;
	while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
	{
		++sof;
	}
	ASSERT_LT(sof + 9, jpeg.size());
	// JPEG sides have 16 bits. 65500 is the largest side libjpeg itself takes, so the refusal and
	// its message have to come from the limit of the image code.
	const uint16_t sides[][2] = {{16385, 8}, {8, 16385}, {65500, 65500}};
	for (const auto& side : sides)
	{
		Bytes bad = jpeg;
		// Height then width, big-endian, after the marker, length and precision.
		bad[sof + 5] = (unsigned char)(side[1] >> 8);
		// JPEG stores the high byte first: 16385 is written as 0x40, 0x01. No checksum covers the
		// header, so nothing needs correcting afterwards.
		bad[sof + 6] = (unsigned char)side[1];
		bad[sof + 7] = (unsigned char)(side[0] >> 8);
		bad[sof + 8] = (unsigned char)side[0];
		EXPECT_EQ(decode(Image::_loadJpg, bad), nullptr);
		EXPECT_EQ(decode(Image::_readMetaDataJpg, bad), nullptr);
	}
	EXPECT_EQ(this->log.lines(), Lines(6, "[vessa] ERROR: JPEG image too large!"));
}

// libjpeg fills missing data with zeros, so a header alone would decode to a picture of any size.
TEST_F(ImageFilesTest, JpegClaimingMoreThanItsDataCanHoldAllocatesNothingLarge)
{
	struct Case
	{
		const char* name;
		Bytes jpeg;
		uint16_t width;
		uint16_t height;
	};
	const Case cases[] = {
	    {"baseline colour", support::encodeJpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3)), 16384, 16384},
	    {"progressive colour", support::encodeJpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3), true), 16384, 16384},
	    {"baseline grey", support::encodeJpeg(8, 8, 1, JCS_GRAYSCALE, gradient(8, 8, 1)), 16384, 4096},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		size_t sof = 2;
		// A progressive file marks its frame header with FF C2 instead of FF C0. The size fields
		// lie at the same place in both.
		while (sof + 1 < c.jpeg.size() && !(c.jpeg[sof] == 0xFF && (c.jpeg[sof + 1] == 0xC0 || c.jpeg[sof + 1] == 0xC2)))
		{
			++sof;
		}
		ASSERT_LT(sof + 9, c.jpeg.size());
		Bytes bad = c.jpeg;
		bad[sof + 5] = (unsigned char)(c.height >> 8);
		bad[sof + 6] = (unsigned char)c.height;
		bad[sof + 7] = (unsigned char)(c.width >> 8);
		bad[sof + 8] = (unsigned char)c.width;
		support::LargestAllocation watch;
		EXPECT_EQ(decode(Image::_loadJpg, bad), nullptr);
		if (support::LargestAllocation::available())
		{
			// The smallest claim, the grey one, would decode to 16384 * 4096 * 3 bytes, or 192
			// MiB, so any attempt to allocate the picture goes far past this 1 MiB limit.
			EXPECT_LT(watch.bytes(), (size_t)1 << 20);
		}
		std::unique_ptr<Image> meta = decode(Image::_readMetaDataJpg, bad);
		ASSERT_NE(meta, nullptr);
		// The header is readable and within the size limit, so meta data are still given. Only the
		// loader logs, once for each case.
		EXPECT_EQ(meta->width, c.width);
	}
	EXPECT_EQ(this->log.lines(), Lines(3, "[vessa] ERROR: JPEG image larger than its data can hold!"));
}

// Optimised Huffman tables and progressive scans come closest to one bit a block; they still decode.
TEST_F(ImageFilesTest, JpegOfOneColourWithTheTightestCodingDecodes)
{
	// Each file decodes to 2048 * 2048 * 3 bytes, or 12 MiB, from very little data, so the check
	// on claimed sizes has to leave room for them.
	const int side = 2048;
	const Bytes rgb((size_t)side * side * 3, 0x5A);
	const Bytes grey((size_t)side * side, 0x5A);
	struct Case
	{
		const char* name;
		Bytes file;
	};
	const Case cases[] = {
	    {"baseline colour", support::encodeJpeg(side, side, 3, JCS_RGB, rgb, false, JCS_UNKNOWN, true)},
	    {"progressive colour", support::encodeJpeg(side, side, 3, JCS_RGB, rgb, true, JCS_UNKNOWN, true)},
	    {"baseline grey", support::encodeJpeg(side, side, 1, JCS_GRAYSCALE, grey, false, JCS_UNKNOWN, true)},
	    {"progressive grey", support::encodeJpeg(side, side, 1, JCS_GRAYSCALE, grey, true, JCS_UNKNOWN, true)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<Image> image = decode(Image::_loadJpg, c.file);
		ASSERT_NE(image, nullptr) << c.file.size() << " bytes";
		EXPECT_EQ(image->width, side);
		EXPECT_NEAR(image->data[image->getByteSize() - 1], 0x5A, 2);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

TEST_F(ImageFilesTest, JpegSurvivesEveryTruncationAndCorruption)
{
	const Bytes jpeg = support::encodeJpeg(20, 12, 3, JCS_RGB, gradient(20, 12, 3), true);
	// Accepts either outcome, unlike the PNG test: a JPEG cut partway may still decode, with the
	// missing part filled in. The size is checked against the picture's own width and height, as
	// damage to the header can change them unnoticed.
	auto check = [](const Bytes& bytes)
	{
		std::unique_ptr<Image> image = decode(Image::_loadJpg, bytes);
		if (image != nullptr)
		{
			EXPECT_EQ(image->format, Format::RGB);
			EXPECT_EQ(image->getByteSize(), (size_t)image->width * image->height * 3);
		}
		decode(Image::_readMetaDataJpg, bytes);
	};
	for (size_t size = 0; size < jpeg.size(); ++size)
	{
		check(Bytes(jpeg.begin(), jpeg.begin() + (long)size));
	}
	std::mt19937 random(11);
	for (int round = 0; round < 400; ++round)
	{
		Bytes bad = jpeg;
		for (int flips = 0; flips < 3; ++flips)
		{
			// Any byte may be hit, the start marker and the header included. As in the PNG test,
			// the XOR value is never 0, and the fixed seed makes the run repeatable.
			bad[random() % bad.size()] ^= (unsigned char)(1 + random() % 255);
		}
		check(bad);
	}
}

TEST_F(ImageFilesTest, JpegReadsNoMoreThanItsByteCount)
{
	const Bytes jpeg = support::encodeJpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3));
	Bytes bytes = jpeg;
	bytes.insert(bytes.end(), {1, 2, 3});
	dorvik::Stream stream(bytes.data(), (int)bytes.size());
	std::unique_ptr<Image> image(Image::_loadJpg(stream, (int64_t)jpeg.size()));
	ASSERT_NE(image, nullptr);
	// The three bytes after the JPEG must still be unread, as a file that holds several parts
	// needs: whatever follows begins right where the JPEG ends.
	EXPECT_EQ(stream.position(), (int64_t)jpeg.size());
	// A count beyond the stream takes what is there and allocates no more.
	dorvik::Stream whole(jpeg.data(), (int)jpeg.size());
	image.reset(Image::_loadJpg(whole, (int64_t)1 << 40));
	EXPECT_NE(image, nullptr);
}

namespace
{
	// A JPEG together with the pixels it was made from, for comparison with the decoded colours.
	struct JptParts
	{
		Bytes jpeg;
		Bytes rgb;
	};

	JptParts jpegPart(int width, int height)
	{
		Bytes rgb = gradient(width, height, 3);
		return JptParts{support::encodeJpeg(width, height, 3, JCS_RGB, rgb), rgb};
	}

	Bytes maskOf(int width, int height)
	{
		Bytes mask;
		for (int i = 0; i < width * height; ++i)
		{
			// 13 and 256 share no factor, so any 256 values in a row differ. A mask that is
			// shifted, scaled or read with the wrong row width therefore shows up.
			mask.push_back((unsigned char)(i * 13 % 256));
		}
		return mask;
	}
} // namespace

TEST_F(ImageFilesTest, JptPairsTheJpegColoursWithThePngMask)
{
	const int width = 16;
	const int height = 8;
	const JptParts colors = jpegPart(width, height);
	struct Case
	{
		const char* name;
		int maskWidth;
		int maskHeight;
		uint32_t header;
		bool opaque;
	};
	const Case cases[] = {
	    {"same size", width, height, 0, false},
	    {"header bytes set", width, height, 0xDEADBEEF, false},
	    {"all opaque", width, height, 0, true},
	    {"mask twice the size", width * 2, height * 2, 0, false},
	    {"mask half the size", width / 2, height / 2, 0, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The opaque case guards against dropping the alpha channel when it says nothing: the
		// picture must still come out as RGBA.
		const Bytes mask = (c.opaque ? Bytes((size_t)(c.maskWidth * c.maskHeight), 255) : maskOf(c.maskWidth, c.maskHeight));
		const Bytes file = support::makeJpt(colors.jpeg, support::encodePng(c.maskWidth, c.maskHeight, 1, mask), c.header);
		std::unique_ptr<Image> image = decodeJpt(file);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, width);
		EXPECT_EQ(image->height, height);
		EXPECT_EQ(image->format, Format::RGBA);
		Bytes expectedColors;
		Bytes actualColors;
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				const size_t i = (size_t)(y * width + x);
				// The mask is laid on at the top left and not scaled. With the 8 x 4 mask, pixel
				// (3, 2) takes entry 2 * 8 + 3 = 19, which is 247, and pixel (8, 0) lies outside
				// and is opaque. Parts of a larger mask beyond the picture are ignored.
				const bool covered = (x < c.maskWidth && y < c.maskHeight);
				EXPECT_EQ(image->data[i * 4 + 3], covered ? mask[(size_t)(y * c.maskWidth + x)] : 255) << x << "," << y;
				actualColors.insert(actualColors.end(), image->data + i * 4, image->data + i * 4 + 3);
			}
		}
		expectClose(actualColors, colors.rgb, 6);
	}
	EXPECT_EQ(this->log.lines(), Lines{});
}

TEST_F(ImageFilesTest, JptMetaDataComesFromThePngPart)
{
	// The two parts differ in size on purpose. The meta data give the 64 x 32 of the mask, while
	// loading gives the 128 x 64 of the JPEG, so the two need not agree for a JPT file.
	const Bytes file = support::makeJpt(jpegPart(128, 64).jpeg, support::encodePng(64, 32, 1, maskOf(64, 32)));
	std::unique_ptr<Image> meta = decodeJpt(file, true);
	ASSERT_NE(meta, nullptr);
	EXPECT_EQ(meta->width, 64);
	EXPECT_EQ(meta->height, 32);
	EXPECT_EQ(meta->format, Format::RGBA);
	EXPECT_EQ(meta->data, nullptr);
	std::unique_ptr<Image> image = decodeJpt(file);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->width, 128);
	EXPECT_EQ(image->height, 64);
}

TEST_F(ImageFilesTest, JptWithACorruptJpegPartLogsTheLibraryMessage)
{
	Bytes jpeg = jpegPart(8, 8).jpeg;
	// Overwrites the JPEG start marker. The sizes of the parts stay right, so the failure comes
	// from the JPEG decoder and its message must reach the log.
	jpeg[0] = 0x47;
	jpeg[1] = 0x11;
	EXPECT_EQ(decodeJpt(support::makeJpt(jpeg, support::encodePng(8, 8, 1, maskOf(8, 8)))), nullptr);
	EXPECT_EQ(this->log.lines(), Lines{"[vessa] ERROR: Not a JPEG file: starts with 0x47 0x11"});
}

TEST_F(ImageFilesTest, JptRefusesPartsLargerThanTheFile)
{
	const Bytes jpeg = jpegPart(8, 8).jpeg;
	const Bytes png = support::encodePng(8, 8, 1, maskOf(8, 8));
	const Bytes good = support::makeJpt(jpeg, png);
	// Returns a copy of the good file with one size field replaced. JPT sizes are little-endian,
	// lowest byte first, unlike the numbers in PNG and JPEG headers.
	auto withSize = [&](size_t offset, uint32_t size)
	{
		Bytes bad = good;
		for (int i = 0; i < 4; ++i)
		{
			bad[offset + (size_t)i] = (unsigned char)(size >> (8 * i));
		}
		return bad;
	};
	// The file holds 4 header bytes, the JPEG size at 4, the JPEG from 8, then the PNG size and
	// the PNG.
	const size_t pngSizeAt = 8 + jpeg.size();
	struct Case
	{
		const char* name;
		Bytes file;
		bool metaFails; // the meta-data reader never looks at the JPEG part
	};
	// One byte too many tests the exact bound. 0xFFFFFFFF tests the arithmetic: added to an offset
	// in 32 bits it would wrap around to a small number and seem to fit.
	const Case cases[] = {
	    {"JPEG part one byte too long", withSize(4, (uint32_t)(good.size() - 8 + 1)), true},
	    {"JPEG part of 4 GiB", withSize(4, 0xFFFFFFFF), true},
	    {"PNG part one byte too long", withSize(pngSizeAt, (uint32_t)png.size() + 1), true},
	    {"PNG part of 4 GiB", withSize(pngSizeAt, 0xFFFFFFFF), true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(decodeJpt(c.file), nullptr);
		EXPECT_EQ(decodeJpt(c.file, true), nullptr);
	}
	// Four files through both readers. This is compared before the cuts below, whose messages are
	// not checked.
	EXPECT_EQ(this->log.lines(), Lines(8, "[vessa] ERROR: Corrupt JPT file!"));
	// Every cut of a good file fails cleanly.
	for (size_t size = 0; size < good.size(); ++size)
	{
		SCOPED_TRACE(size);
		Bytes cut(good.begin(), good.begin() + (long)size);
		EXPECT_EQ(decodeJpt(cut), nullptr);
	}
}

TEST_F(ImageFilesTest, FilesAreDecodedByTheirEnding)
{
	support::TempDir dir;
	vessa::detail::registerFileDecoders();
	const Bytes rgb = gradient(8, 4, 3);
	const Bytes png = support::encodePng(8, 4, 3, rgb);
	const Bytes jpeg = support::encodeJpeg(8, 4, 3, JCS_RGB, rgb);
	const Bytes jpt = support::makeJpt(jpeg, support::encodePng(8, 4, 1, maskOf(8, 4)));
	struct Case
	{
		const char* name;
		const Bytes* bytes;
		const Format* format;
	};
	// Upper case in the ending must not matter, and .jpg and .jpeg must lead to the same decoder.
	const Case cases[] = {
	    {"a.png", &png, &Format::RGB},
	    {"b.JPG", &jpeg, &Format::RGB},
	    {"c.jpeg", &jpeg, &Format::RGB},
	    {"d.jpt", &jpt, &Format::RGBA},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The temporary stream is destroyed at the end of this statement, which flushes and closes
		// the file before it is read back.
		std::ofstream(c.name, std::ios::binary).write((const char*)c.bytes->data(), (std::streamsize)c.bytes->size());
		std::unique_ptr<Image> image(Image::createFromFile(c.name));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, 8);
		EXPECT_EQ(image->height, 4);
		EXPECT_EQ(image->format, *c.format);
		std::unique_ptr<Image> meta(Image::readMetaDataFromFile(c.name));
		ASSERT_NE(meta, nullptr);
		EXPECT_EQ(meta->format, *c.format);
		EXPECT_EQ(meta->data, nullptr);
	}
	Image::fileDecoders.clear();
}

TEST_F(ImageFilesTest, DecodesRunOnSeveralThreadsAtOnce)
{
	const PngFixture png = makePng(pngCases[19], true);
	const Bytes jpeg = support::encodeJpeg(24, 16, 3, JCS_RGB, gradient(24, 16, 3), true);
	const Bytes jpt = support::makeJpt(jpeg, support::encodePng(24, 16, 1, maskOf(24, 16)));
	Bytes badJpeg = jpeg;
	badJpeg[0] = 0;
	// The closing chunk of a PNG takes 12 bytes, so removing 20 also tears into the chunk before
	// it.
	Bytes badPng(png.file.begin(), png.file.end() - 20);
	// Decoded once on this thread before the others start. JPEG is lossy, so the threads are
	// compared with this result and not with the source pixels.
	const Bytes jpegPixels = pixelsOf(*decode(Image::_loadJpg, jpeg));
	const Bytes jptPixels = pixelsOf(*decodeJpt(jpt));
	std::vector<std::thread> threads;
	// Sized up front, with one element for each thread. As no thread touches another's element,
	// the counts need no lock.
	std::vector<int> failures(8, 0);
	for (int t = 0; t < 8; ++t)
	{
		// The thread number is captured by value, because the loop variable goes on changing while
		// the thread runs. The files and reference pixels are shared by reference and only read.
		threads.emplace_back(
		    [&, t]()
		    {
			    for (int round = 0; round < 10; ++round)
			    {
				    std::unique_ptr<Image> a = decode(Image::_loadPng, png.file);
				    std::unique_ptr<Image> b = decode(Image::_loadJpg, jpeg);
				    std::unique_ptr<Image> c = decodeJpt(jpt);
				    bool ok = (a != nullptr && pixelsOf(*a) == png.expected && b != nullptr && pixelsOf(*b) == jpegPixels && c != nullptr &&
				               pixelsOf(*c) == jptPixels);
				    // Failing decodes run in among the good ones, so the error paths of both
				    // libraries are also taken on several threads at once.
				    ok = ok && decode(Image::_loadJpg, badJpeg) == nullptr && decode(Image::_loadPng, badPng) == nullptr;
				    failures[(size_t)t] += (ok ? 0 : 1);
			    }
		    });
	}
	for (std::thread& thread : threads)
	{
		// All threads must have ended before the counts are read and before the locals they refer
		// to go away.
		thread.join();
	}
	EXPECT_EQ(failures, std::vector<int>(8, 0));
}
