#include <benchmark/benchmark.h>

#include <vector>

#include "dorvik/Util.h"

// Save files are checksummed whole; throughput over a buffer is what matters.
static void crc32Buffer(benchmark::State& state)
{
	std::vector<unsigned char> data((size_t)state.range(0));
	for (size_t i = 0; i < data.size(); ++i)
	{
		data[i] = (unsigned char)(i * 31 + 7);
	}
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(dorvik::crc32(data.data(), data.size()));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(crc32Buffer)->Arg(64)->Arg(4096)->Arg(1 << 20);
