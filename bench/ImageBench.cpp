/*
 * Times the pixel routines of vessa::Image on whole square images: conversion between formats,
 * stretching and filling. Buffers are allocated and filled before the timed loop, so an iteration
 * covers the routine alone. Throughput is reported in pixels, not bytes, which lets formats of
 * different pixel sizes be compared.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "vessa/Image.h"

using Format = vessa::Image::Format;

namespace
{
	// An image has 1024 * 1024 = 1,048,576 pixels.
	const int side = 1024;

	// Returns a full image with a repeatable pattern, so that runs work on the same input.
	std::vector<unsigned char> pixels(const Format& format)
	{
		std::vector<unsigned char> data(vessa::Image::getByteSize(side, side, format));
		for (size_t i = 0; i < data.size(); ++i)
		{
			// The cast keeps the low eight bits. Since 31 is odd, 256 consecutive bytes take 256
			// different values, and i / 4096 shifts the pattern by one after each 4096 bytes: byte
			// 10 is 310 - 256 = 54, byte 0 is 0 and byte 4096 is 1. Rows of a four-byte format
			// therefore differ.
			data[i] = (unsigned char)(i * 31 + i / 4096);
		}
		return data;
	}

	// Decoded textures are converted to the device's format on the decoder threads.
	void convert(benchmark::State& state, const Format& src, const Format& dest)
	{
		std::vector<unsigned char> source = pixels(src);
		std::vector<unsigned char> destination(vessa::Image::getByteSize(side, side, dest));
		for (auto _ : state)
		{
			// The routine takes the address of this pointer and could change it, so it is set
			// again for each iteration.
			unsigned char* out = destination.data();
			benchmark::DoNotOptimize(vessa::Image::convertToFormat(side, side, source.data(), src, &out, dest, false));
			// Makes the compiler treat the written pixels as used; otherwise it could drop stores
			// that nothing reads.
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * side * side);
	}
} // namespace

static void imageConvertRgbaToBgra(benchmark::State& state)
{
	convert(state, Format::RGBA, Format::BGRA);
}
BENCHMARK(imageConvertRgbaToBgra)->Unit(benchmark::kMillisecond);

static void imageConvertRgbToBgrx(benchmark::State& state)
{
	convert(state, Format::RGB, Format::BGRX);
}
BENCHMARK(imageConvertRgbToBgrx)->Unit(benchmark::kMillisecond);

static void imageConvertRgbaToRgb(benchmark::State& state)
{
	convert(state, Format::RGBA, Format::RGB);
}
BENCHMARK(imageConvertRgbaToRgb)->Unit(benchmark::kMillisecond);

static void imageConvertAlphaToRgba(benchmark::State& state)
{
	convert(state, Format::Alpha, Format::RGBA);
}
BENCHMARK(imageConvertAlphaToRgba)->Unit(benchmark::kMillisecond);

static void imageConvertRgbToBgr(benchmark::State& state)
{
	convert(state, Format::RGB, Format::BGR);
}
BENCHMARK(imageConvertRgbToBgr)->Unit(benchmark::kMillisecond);

// Texture padding stretches whole images; range(0) is the destination side.
static void imageStretchRgba(benchmark::State& state)
{
	// From a side of 1024, 512 halves the image, 2048 doubles it and 1500 gives a ratio that is
	// not a whole number.
	const int destSide = (int)state.range(0);
	std::vector<unsigned char> source = pixels(Format::RGBA);
	std::vector<unsigned char> destination((size_t)destSide * destSide * 4);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(vessa::Image::writeStretch(0, 0, side, side, 0, 0, destSide, destSide, source.data(), side, side,
		                                                    Format::RGBA, destination.data(), destSide, destSide, Format::RGBA));
		benchmark::ClobberMemory();
	}
	// Destination pixels are counted: 512 gives 262,144 per iteration, although the source
	// rectangle still covers 1,048,576.
	state.SetItemsProcessed(state.iterations() * destSide * destSide);
}
BENCHMARK(imageStretchRgba)->Arg(512)->Arg(1500)->Arg(2048)->Unit(benchmark::kMillisecond);

// A stretch between formats first converts the source rectangle.
static void imageStretchRgbToBgra(benchmark::State& state)
{
	std::vector<unsigned char> source = pixels(Format::RGB);
	// The cast makes the product a size_t from the first factor on; it comes to 9,000,000 bytes.
	std::vector<unsigned char> destination((size_t)1500 * 1500 * 4);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(vessa::Image::writeStretch(0, 0, side, side, 0, 0, 1500, 1500, source.data(), side, side, Format::RGB,
		                                                    destination.data(), 1500, 1500, Format::BGRA));
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 1500 * 1500);
}
BENCHMARK(imageStretchRgbToBgra)->Unit(benchmark::kMillisecond);

static void imageFillRgba(benchmark::State& state)
{
	std::vector<unsigned char> destination(vessa::Image::getByteSize(side, side, Format::RGBA));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(
		    vessa::Image::fillRect(0, 0, side, side, vessa::Color(1, 2, 3, 4), destination.data(), side, side, Format::BGRA));
		benchmark::ClobberMemory();
	}
	// Counts as many pixels per iteration as convert() does, so the two rates can be compared
	// directly.
	state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(imageFillRgba)->Unit(benchmark::kMillisecond);
