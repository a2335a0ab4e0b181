#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "support/FakeRenderSystem.h"
#include "support/ImageEncoders.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

// PNG decoding: the render library's decoder beside libpng used directly on the same bytes, from memory and from
// a file, for one of the game's 64 x 64 icons (argument 0) and for a large drawn picture (RGBA, the game's kind);
// and the texture loader's decoder step on the title screen's own pictures.
namespace
{
	// Drawn art: a filled disc with a soft edge and a darker rim on a transparent ground, as the game's icons are.
	support::Bytes picture(int side)
	{
		support::PngSpec spec;
		spec.width = side;
		spec.height = side;
		spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
		spec.rows.resize((size_t)side * side * 4);
		const float centre = side * 0.5f;
		const float radius = side * 0.42f;
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				float dx = x + 0.5f - centre;
				float dy = y + 0.5f - centre;
				float distance = std::sqrt(dx * dx + dy * dy);
				float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
				bool rim = (distance > radius - side * 0.06f);
				unsigned char* pixel = &spec.rows[((size_t)y * side + x) * 4];
				pixel[0] = (unsigned char)(rim ? 150 : 230);
				pixel[1] = (unsigned char)(rim ? 70 : 140 + y * 60 / side);
				pixel[2] = (unsigned char)(rim ? 20 : 40);
				pixel[3] = (unsigned char)(coverage * 255.0f);
			}
		}
		return support::encodePng(spec);
	}

	// Argument 0: one of the game's 64 x 64 icons from the staged run folder; else a drawn picture of that side.
	support::Bytes pictureFor(int64_t argument)
	{
#ifdef OLVENA_RUN_DIR
		if (argument == 0)
		{
			std::ifstream in(std::filesystem::path(OLVENA_RUN_DIR) / "data/graphics/gui/icon_boost_mood.png", std::ios::binary);
			return support::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		}
#endif
		return picture(argument > 0 ? (int)argument : 64);
	}

	struct Reader
	{
		const unsigned char* data;
		size_t size;
		size_t offset;
	};

	void readMemory(png_structp png, png_bytep out, size_t length)
	{
		auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
		if (length > reader->size - reader->offset)
		{
			png_error(png, "read past the end");
		}
		std::memcpy(out, reader->data + reader->offset, length);
		reader->offset += length;
	}

	// libpng's read of the header and every row into pixels, as straight as libpng allows; the caller's
	// setjmp catches its errors. Answers the width.
	png_uint_32 readRows(png_structp png, png_infop info, std::vector<unsigned char>& pixels, std::vector<png_bytep>& rows)
	{
		png_read_info(png, info);
		png_uint_32 width = png_get_image_width(png, info);
		png_uint_32 height = png_get_image_height(png, info);
		png_read_update_info(png, info);
		size_t rowBytes = png_get_rowbytes(png, info);
		pixels.resize(rowBytes * height);
		rows.resize(height);
		for (png_uint_32 i = 0; i < height; ++i)
		{
			rows[i] = pixels.data() + i * rowBytes;
		}
		png_read_image(png, rows.data());
		png_read_end(png, nullptr);
		return width;
	}

	// The floor: libpng reading an 8-bit RGBA file from memory into one buffer, rows pointing into it.
	bool decodeRaw(const support::Bytes& bytes, std::vector<unsigned char>& pixels, std::vector<png_bytep>& rows)
	{
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		Reader reader{bytes.data(), bytes.size(), 0};
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			return false;
		}
		png_set_read_fn(png, &reader, readMemory);
		png_uint_32 width = readRows(png, info, pixels, rows);
		png_destroy_read_struct(&png, &info, nullptr);
		return width > 0;
	}

	// The same from a file, as textures load: libpng reading through stdio.
	bool decodeRawFile(const char* path, std::vector<unsigned char>& pixels, std::vector<png_bytep>& rows)
	{
		FILE* file = std::fopen(path, "rb");
		if (file == nullptr)
		{
			return false;
		}
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			std::fclose(file);
			return false;
		}
		png_init_io(png, file);
		png_uint_32 width = readRows(png, info, pixels, rows);
		png_destroy_read_struct(&png, &info, nullptr);
		std::fclose(file);
		return width > 0;
	}

	// The picture written as a file in a temporary folder, which is the working folder meanwhile.
	struct PictureFile
	{
		std::filesystem::path previous = std::filesystem::current_path();
		std::filesystem::path folder;

		explicit PictureFile(int64_t argument)
		{
			std::string pattern = (std::filesystem::temp_directory_path() / "olvena-png-bench-XXXXXX").string();
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::perror("mkdtemp");
				std::abort();
			}
			this->folder = pattern;
			std::filesystem::current_path(this->folder);
			support::Bytes bytes = pictureFor(argument);
			std::ofstream out("icon.png", std::ios::binary);
			out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
		}
		~PictureFile()
		{
			std::filesystem::current_path(this->previous);
			std::error_code ignored;
			std::filesystem::remove_all(this->folder, ignored);
		}
	};

	void BM_PngDecode(benchmark::State& state)
	{
		// What the render library's start-up registers.
		vessa::Image::fileDecoders[".png"] = {vessa::Image::_loadPng, vessa::Image::_readMetaDataPng};
		support::Bytes bytes = pictureFor(state.range(0));
		dorvik::Stream stream(bytes.data(), (int)bytes.size());
		for (auto _ : state)
		{
			stream.rewind();
			std::unique_ptr<vessa::Image> image(vessa::Image::createFromStream(stream, "icon.png"));
			if (image == nullptr)
			{
				state.SkipWithError("no image");
				break;
			}
			benchmark::DoNotOptimize(image->data);
		}
		state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
	}
	BENCHMARK(BM_PngDecode)->Arg(0)->Arg(1024);

	void BM_PngDecodeRawLibpng(benchmark::State& state)
	{
		support::Bytes bytes = pictureFor(state.range(0));
		for (auto _ : state)
		{
			// Fresh buffers each time, as a decoder that hands its image out must make.
			std::vector<unsigned char> pixels;
			std::vector<png_bytep> rows;
			if (!decodeRaw(bytes, pixels, rows))
			{
				state.SkipWithError("no image");
				break;
			}
			benchmark::DoNotOptimize(pixels.data());
		}
		state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
	}
	BENCHMARK(BM_PngDecodeRawLibpng)->Arg(0)->Arg(1024);

	void BM_PngDecodeResource(benchmark::State& state)
	{
		vessa::Image::fileDecoders[".png"] = {vessa::Image::_loadPng, vessa::Image::_readMetaDataPng};
		PictureFile file(state.range(0));
		for (auto _ : state)
		{
			std::unique_ptr<vessa::Image> image(vessa::Image::createFromResource("icon.png"));
			if (image == nullptr)
			{
				state.SkipWithError("no image");
				break;
			}
			benchmark::DoNotOptimize(image->data);
		}
	}
	BENCHMARK(BM_PngDecodeResource)->Arg(0)->Arg(1024);

	void BM_PngDecodeFileRawLibpng(benchmark::State& state)
	{
		PictureFile file(state.range(0));
		for (auto _ : state)
		{
			std::vector<unsigned char> pixels;
			std::vector<png_bytep> rows;
			if (!decodeRawFile("icon.png", pixels, rows))
			{
				state.SkipWithError("no image");
				break;
			}
			benchmark::DoNotOptimize(pixels.data());
		}
	}
	BENCHMARK(BM_PngDecodeFileRawLibpng)->Arg(0)->Arg(1024);

	// A texture that runs the asynchronous loader's decoder step on a stream of its file, again and again.
	class DecodingTexture : public support::FakeTexture
	{
	public:
		explicit DecodingTexture(const dstr& filename) : support::FakeTexture(true)
		{
			this->_create(filename, Type::Immutable, LoadMode::Async);
		}

		// One step as a decoder thread takes it: decoded and made ready for the upload. False without pixels.
		bool decode(dorvik::Stream& stream)
		{
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				delete[] this->dataAsync;
				this->dataAsync = nullptr;
				this->asyncLoadQueued = true;
			}
			stream.rewind();
			this->_decodeFromAsyncStream(&stream);
			dorvik::Mutex::ScopeLock lock(&this->mutex);
			return (this->dataAsync != nullptr);
		}
	};

	// The title screen's pictures from the staged run folder: the opaque background (argument 0) and the
	// logo with alpha (argument 1), decoded from memory into the device's format as the texture loader does.
	void BM_PngDecodeForUpload(benchmark::State& state)
	{
#ifdef OLVENA_RUN_DIR
		const char* name = (state.range(0) == 0 ? "background_title.png" : "title_logo.png");
		std::ifstream in(std::filesystem::path(OLVENA_RUN_DIR) / "data/graphics/gui" / name, std::ios::binary);
		support::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (bytes.empty())
		{
			state.SkipWithError("the staged run folder has no title screen");
			return;
		}
		vessa::Image::fileDecoders[".png"] = {vessa::Image::_loadPng, vessa::Image::_readMetaDataPng};
		support::FakeRenderSystem render;
		vessa::renderSystem = &render;
		bool savedOutput = dorvik::Log::outputEnabled;
		dorvik::Log::outputEnabled = false;
		{
			DecodingTexture texture(name);
			dorvik::Stream stream(bytes.data(), (int)bytes.size());
			for (auto _ : state)
			{
				if (!texture.decode(stream))
				{
					state.SkipWithError("no image");
					break;
				}
			}
			state.counters["pixels"] = (double)texture.getWidth() * texture.getHeight();
		}
		dorvik::Log::outputEnabled = savedOutput;
		vessa::renderSystem = nullptr;
		state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
#else
		state.SkipWithError("built without the staged run folder");
#endif
	}
	BENCHMARK(BM_PngDecodeForUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
