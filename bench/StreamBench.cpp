/*
 * Times dorvik::Stream in memory: writing small values, reading them back, and splitting text into
 * lines in two ways. Each benchmark runs over a range of sizes and reports its count as N, so the
 * fit against linear time shows when the cost per value or line grows with the stream.
 */
#include <benchmark/benchmark.h>

#include "dorvik/Stream.h"
#include "dorvik/String.h"

// The serialiser's pattern: many small values in a row; growth must stay logarithmic.
static void streamDumpSmallValues(benchmark::State& state)
{
	for (auto _ : state)
	{
		// A new stream for each iteration, so its growth from empty is part of the time.
		dorvik::Stream stream;
		for (int64_t i = 0; i < state.range(0); ++i)
		{
			stream.dump((int32_t)i);
			stream.dump(true);
		}
		benchmark::DoNotOptimize(stream.size());
	}
	state.SetComplexityN(state.range(0));
	// Each pass writes a 4-byte integer and a 1-byte bool, so 64 passes make 320 bytes.
	state.SetBytesProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(streamDumpSmallValues)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity(benchmark::oN);

static void streamLoadSmallValues(benchmark::State& state)
{
	dorvik::Stream stream;
	for (int64_t i = 0; i < state.range(0); ++i)
	{
		stream.dump((int32_t)i);
	}
	for (auto _ : state)
	{
		stream.rewind();
		// 64 bits wide, because the values 0 to 262143 of the largest run add up to 34359607296.
		int64_t sum = 0;
		for (int64_t i = 0; i < state.range(0); ++i)
		{
			sum += stream.loadInt32();
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(streamLoadSmallValues)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity(benchmark::oN);

// Line by line through the delimiter read: each line costs one block read and a seek back.
static void streamReadLinesByDelimiter(benchmark::State& state)
{
	dstr text;
	for (int64_t i = 0; i < state.range(0); ++i)
	{
		text += "a line of some forty characters or so\r\n";
	}
	dorvik::Stream stream(text.data(), (int)text.size());
	for (auto _ : state)
	{
		stream.rewind();
		int lines = 0;
		// The text ends with a delimiter, so the last read leaves the position at the end and
		// lines equals range(0).
		while (stream.position() < stream.size())
		{
			benchmark::DoNotOptimize(stream.read("\n"));
			++lines;
		}
		benchmark::DoNotOptimize(lines);
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(streamReadLinesByDelimiter)->RangeMultiplier(8)->Range(64, 1 << 14)->Complexity(benchmark::oN);

static void streamReadLinesWhole(benchmark::State& state)
{
	dstr text;
	for (int64_t i = 0; i < state.range(0); ++i)
	{
		text += "a line of some forty characters or so\r\n";
	}
	dorvik::Stream stream(text.data(), (int)text.size());
	for (auto _ : state)
	{
		stream.rewind();
		benchmark::DoNotOptimize(stream.readLines());
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(streamReadLinesWhole)->RangeMultiplier(8)->Range(64, 1 << 16)->Complexity(benchmark::oN);
