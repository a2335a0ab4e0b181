/*
 * Times dstr formatting, splitting and replacing with Google Benchmark. Long inputs are built
 * before the timed loop, so only the string call is measured, and each result goes to
 * DoNotOptimize so that the compiler cannot drop the work. The long-text cases take their size
 * from range(0) and report throughput in bytes of input text.
 */
#include <benchmark/benchmark.h>

#include "dorvik/String.h"

namespace
{
	// A long text of comma-separated fields, "field0,field1,...".
	dstr fieldList(int fields)
	{
		dstr result;
		for (int i = 0; i < fields; ++i)
		{
			// Commas go between fields only: 3 gives "field0,field1,field2", and 0 gives an empty
			// string.
			if (i > 0)
			{
				result += ",";
			}
			result += "field";
			result += i;
		}
		return result;
	}
} // namespace

static void formatShortLine(benchmark::State& state)
{
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(dorvik::format("[%s] %d items at %.2f", "kitchen", 42, 3.5));
	}
}
BENCHMARK(formatShortLine);

static void formatLongText(benchmark::State& state)
{
	const dstr text(std::string(static_cast<size_t>(state.range(0)), 'k'));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(dorvik::format("<%s>", text.c_str()));
	}
	// Counts the input characters only; the two angle brackets that the format adds are left out.
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(formatLongText)->Arg(300)->Arg(40000)->Arg(1 << 20);

static void splitLongText(benchmark::State& state)
{
	const dstr text = fieldList(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(text.split(","));
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(splitLongText)->Arg(100)->Arg(10000)->Arg(100000);

static void rsplitLongText(benchmark::State& state)
{
	const dstr text = fieldList(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		// The limit is half the field count: 50 for 100 fields, which have 99 commas between them.
		benchmark::DoNotOptimize(text.rsplit(",", static_cast<int>(state.range(0)) / 2));
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(rsplitLongText)->Arg(100)->Arg(10000)->Arg(100000);

static void replaceInLongText(benchmark::State& state)
{
	const dstr text = fieldList(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(text.replace(",", ", "));
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(replaceInLongText)->Arg(10000)->Arg(100000);
